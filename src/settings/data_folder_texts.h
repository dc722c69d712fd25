// What the programs say when they move a user's file from the program's
// folder, which takes no file, into the data folder in the user's profile.
#pragma once

#include <string>

#include "dateengine/file_path.h"

namespace orv {

// What a moved file holds, in the words of the boxes below.
struct MovedFileWords {
    const char* what;    // "заметки": "..., поэтому заметки теперь хранятся ..."
    const char* unseen;  // "Заметки из него": "... пока не видны"
};

inline constexpr MovedFileWords kMovedNotes{"заметки", "Заметки из него"};
inline constexpr MovedFileWords kMovedTimeSyncSettings{"настройки Tikkron", "Настройки из него"};

// The file was copied: both paths, and that the original stays as it was.
inline std::string MovedInText(const FilePath& from, const FilePath& to, const MovedFileWords& words) {
    return std::string("Папка программы закрыта для записи, поэтому ") + words.what +
           " теперь хранятся в папке профиля пользователя.\r\rФайл\r" + DisplayPath(from) + "\rскопирован в\r" +
           DisplayPath(to) + "\r\rИсходный файл оставлен как есть; программа его больше не читает.";
}

// The copy could not be made: nothing was written, the next start tries again.
inline std::string MoveInFailedText(const FilePath& from, const FilePath& to, const MovedFileWords& words) {
    return std::string("Папка программы закрыта для записи, а файл\r") + DisplayPath(from) +
           "\rне удалось скопировать в\r" + DisplayPath(to) + "\r\r" + words.unseen +
           " пока не видны; программа попробует ещё раз при следующем запуске.";
}

}  // namespace orv

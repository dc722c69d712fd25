#include "app/program_icons.h"

#include "app/res/resource.h"

namespace orv {

const ProgramIcons& LoadProgramIcons() {
    // Both window classes are given both sizes: a class without its small
    // icon has the system make one from the large icon, which costs more
    // than loading the small image from the resources once.
    static const ProgramIcons icons = [] {
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        ProgramIcons loaded;
        loaded.large = LoadIconW(instance, MAKEINTRESOURCEW(IDI_ORVANTA));
        loaded.small = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_ORVANTA), IMAGE_ICON,
                                                     GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
        return loaded;
    }();
    return icons;
}

}  // namespace orv

// TsMemo: a read-only, multi-line text pane (window class "TsMemo").
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "dateengine/span_report.h"
#include "ui/control_args.h"
#include "ui/palette.h"
#include "ui/window.h"

namespace orv::ui {

class TsMemo final : public Window, public SpanReportPane {
public:
    struct Args : ControlArgs {  // caption: the initial text, lines split at line breaks
        Args() {
            width = 138;
            height = 203;
        }
        COLORREF background = palette::kBlack;
        COLORREF text_color = palette::kSilver;
        int font_height = 13;
    };

    explicit TsMemo(const Args& args);
    ~TsMemo() override;

    // Clearing shows the top. Appending and deleting a line change that
    // line alone and leave the view where it was (the user may have
    // scrolled), except that a view that showed the last line goes on
    // showing the last line after an append, as a log does.
    void ClearLines() override;
    void AppendLine(const std::string& line) override;
    // Removes one line; an index past the last line changes nothing.
    void DeleteLine(std::size_t index);
    const std::vector<std::string>& Lines() const { return lines_; }

    // A vertical scroll bar beside the lines, or none.
    void SetVerticalScrollBar(bool shown);
    bool HasVerticalScrollBar() const;
    // Whether the lines, broken to the pane's width, are taller than what
    // it shows.
    bool TextTallerThanView() const;
    // The first line on view, counted in the lines as broken to the width.
    int FirstVisibleRow() const;

    // Raised after the lines changed (once per outermost update).
    std::function<void()> OnChange;

    // The inner edit control that takes the keyboard focus, made now if it
    // was not yet. Until the pane is first used (the focus, a mouse
    // button), or its lines are taller than it shows or break into rows
    // where only the EDIT breaks them, it draws them itself, exactly as the
    // EDIT would: the system's EDIT comes with the common controls, which
    // the first window need not wait for.
    HWND EditHandle();
    bool HasEdit() const { return edit_ != nullptr; }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
    void BeginUpdate() override { ++updating_; }
    void EndUpdate() override;

    void DpiChanged() override;

private:
    // Makes the EDIT with the lines, the view at the top; nullptr where it
    // cannot be made (the pane then goes on drawing them itself).
    HWND MakeEdit();
    // The font and margins of the EDIT at the memo's DPI.
    void ApplyFont();
    // Without the EDIT: the lines drawn where the EDIT would draw them, and
    // the rows they take when broken to the pane's width, against the whole
    // rows the pane shows (measured in a DC with Font() chosen).
    void PaintLines(HDC dc, const RECT& client) const;
    RECT FormatRect() const;
    HFONT Font() const;  // the EDIT's font at the memo's DPI
    struct OwnRows {
        int text;
        int on_view;
    };
    OwnRows OwnRowsIn(HDC dc) const;
    std::wstring Text() const;  // the lines joined with CR LF
    // After the lines changed without the EDIT: redrawn, OnChange raised,
    // and the EDIT made where they no longer fit (showing the last row when
    // keep_last_row_on_view, as a log does).
    void AfterChangeWithoutEdit(bool keep_last_row_on_view);
    // After the size or the font changed without the EDIT: redrawn, and the
    // EDIT made where the lines no longer fit.
    void FitWithoutEdit();
    // Whether the rows drawn here are the EDIT's to the pixel: lines of
    // letters, digits and common punctuation that fit their row, or break
    // only at spaces between words that each fit (and hold no dash).
    bool DrawnAsTheEditDrawsIn(HDC dc) const;
    // The lines need scrolling or a break only the EDIT makes.
    bool NeedsEdit() const;

    void ShowLines();
    // Replaces the characters [begin, end) of the EDIT's text (UTF-16
    // positions) with text, keeping the view and the selection, then
    // raises OnChange.
    void ReplaceKeepingView(std::size_t begin, std::size_t end, const std::wstring& text);
    // Where a line starts in the EDIT's text, in UTF-16 units.
    std::size_t OffsetOfLine(std::size_t index) const;
    int RowHeight() const;
    int RowsOnView() const;
    bool LastRowOnView() const;
    // Replaces the lines with the text, split at line breaks.
    void SetLinesFrom(const std::string& text);

    std::vector<std::string> lines_;
    int updating_ = 0;  // lines are shown when the outermost update ends
    HWND edit_ = nullptr;
    HBRUSH background_brush_ = nullptr;
    COLORREF background_;
    COLORREF text_color_;
    int font_height_;  // pixels at 96 DPI
};

}  // namespace orv::ui

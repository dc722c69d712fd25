/*
 * Turns control arguments into child-window arguments, adding WS_DISABLED when disabled and
 * copying the caption.
 */
#include "ui/control_args.h"

namespace orv::ui {

WindowArgs ChildArgs(const ControlArgs& args, DWORD style) {
    WindowArgs window = ChildArgs(args.parent, args.id, args.x, args.y, args.width, args.height,
                                  style | (args.enabled ? 0 : WS_DISABLED));
    window.caption = args.caption;
    return window;
}

}  // namespace orv::ui

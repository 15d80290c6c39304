// Message boxes over Win32: MessageBoxW with no owner window, and a small
// dialog of its own for Yes / No / All, which no message box offers.
#pragma once

#include <cstdint>
#include <optional>

#include "seams/prompt.h"

namespace qz::win32 {

class WinPrompt : public Prompt {
 public:
  BoxAnswer Show(BoxIcon icon, BoxButtons buttons, const std::string& caption,
                 const std::string& text) override;
};

// The MB_ style of a message box with this icon and these buttons; nothing
// for Yes/No/All, which is shown as a dialog of its own.
std::optional<uint32_t> MessageBoxStyle(BoxIcon icon, BoxButtons buttons);

// The answer that a box's result id stands for. An id that is none of the
// box's buttons (0 when the box could not be shown; Cancel from Escape or
// the close command of the Yes/No/All box) gives the box's safe choice: Ok,
// Abort or No, never Retry (which would ask again for ever) or Ignore (which
// would count a failure as success).
BoxAnswer AnswerOfButton(int id, BoxButtons buttons);

}  // namespace qz::win32

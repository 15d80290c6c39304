// Message boxes. Every box of the system goes through here, so that tests
// script the answers and no test ever waits on a modal window.
#pragma once

#include <string>

namespace qz {

enum class BoxIcon { None, Information, Warning, Error, Question };
enum class BoxButtons { Ok, AbortRetryIgnore, YesNo, YesNoAll };
enum class BoxAnswer { Ok, Abort, Retry, Ignore, Yes, No, All, Cancel };

class Prompt {
 public:
  virtual ~Prompt() = default;
  // Shows a modal box with no owner window; texts are UTF-8.
  virtual BoxAnswer Show(BoxIcon icon, BoxButtons buttons, const std::string& caption,
                         const std::string& text) = 0;
};

}  // namespace qz

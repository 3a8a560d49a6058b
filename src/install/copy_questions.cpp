/*
 * Repeats a yes/no question until it is answered, and builds on that to let the user carry on
 * after a copy error or end the program.
 */
#include "install/copy_questions.h"

#include "install/disk_copy.h"
#include "install/install_state.h"
#include "install/install_ui.h"

namespace lx::install {

bool AskUntilAnswered(std::string_view text) {
  for (;;) {
    Word answer = Question(text);
    if (answer == kAnswerYes) return true;
    if (answer == kAnswerNo) return false;
    AbortQuestion();
  }
}

void ErrorQuestion(Word kind, std::string_view name) {
  if (!AskUntilAnswered(InstallText(kind, name))) EndInstall(0);
}

}  // namespace lx::install

// Sounds, notices, questions and the abort question of the installer.
#include "install/install_ui.h"

#include <string>

#include "install/install_state.h"
#include "toolkit/commands.h"
#include "toolkit/delay.h"
#include "toolkit/key_labels.h"
#include "toolkit/keyboard.h"
#include "toolkit/message_box.h"
#include "toolkit/sound.h"

namespace lx::install {

namespace {

struct Tone {
  uint32_t hz;
  uint32_t ms;
};

// Blocks until the last tone has run out, 300 ms for the attention sound and 400 ms for the error
// sound.
void Play(std::initializer_list<Tone> tones) {
  for (const Tone& t : tones) {
    Sound(t.hz);
    DelayMs(t.ms);
  }
  NoSound();
}

// Any command other than the button's is not the button.
constexpr Word kNoticeButton = kAnswerYes;

}  // namespace

void AttentionSound() {
  Play({{1100, 100}, {880, 100}, {1100, 100}});
}

void ErrorSound() {
  Play({{900, 100}, {660, 200}, {900, 100}});
}

void AbortQuestion() {
  ErrorSound();
  if (Ask(InstallText(1006)) == kAnswerYes) EndInstall(0);
}

// Only the button leaves the loop; after any other answer the box is built anew, unless the abort
// question ends the program. Flushing first keeps a key typed ahead from closing a notice nobody
// has read.
void InstallNotice(std::string_view text, std::string_view title) {
  for (;;) {
    FlushKeyboard();
    TMsgWin box(1, title.empty() ? std::string_view(WarnTitle) : title, text, true);
    // A label without text, chained behind the button, gives Esc its own answer 11.
    TLabelItem* esc = NewLabel("", KESC, kAnswerEsc);
    box.UseLabels(NewLabel(InstallText(4005), KRet, kNoticeButton, esc));
    if (box.RunModal() == kNoticeButton) return;
    AbortQuestion();
  }
}

Word Question(std::string_view text) {
  AttentionSound();
  return Ask(text);
}

// The start state NotChosen gets the German labels, just as InstallText falls back to German.
void ApplyLanguageLabels() {
  if (State().language == Language::English)
    UseEnglishLabels();
  else
    UseGermanLabels();
}

}  // namespace lx::install

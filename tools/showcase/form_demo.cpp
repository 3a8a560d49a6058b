// A form of every field kind: text input lines, a numeric line, a single and a multiple
// choice, check fields and a colour field. F10 (or a click on its label) keeps the values,
// which the demo then reports; Esc after a change asks whether to save.
#include <string>

#include "demos.h"
#include "shared/cp437.h"
#include "toolkit/check_field.h"
#include "toolkit/choice.h"
#include "toolkit/colour_field.h"
#include "toolkit/commands.h"
#include "toolkit/form.h"
#include "toolkit/menu_item.h"

namespace lx::showcase {
namespace {

using namespace lx::literals;

// Format words: kind << 12 | sub-format << 8 | width.
constexpr Word kNameFormat = 0x801E;   // text, 30 columns
constexpr Word kCityFormat = 0x8014;   // text, 20 columns
constexpr Word kWaitFormat = 0x3005;   // word, 5 columns
constexpr Word kTitleFormat = 0x000C;  // byte, 12 columns
constexpr Word kDaysFormat = 0x050C;   // byte, 5 items, 12 columns

struct Address {
  Str30 name = "Erika Muster";
  Str20 city;
  Word wait = 30;
  Byte title = 1;
  Byte days = 0x1F;
  bool urgent = false;
  Byte copies = 1;
  Byte colour = 0x1E;
};

Address address;

}  // namespace

void FormDemo() {
  {
    TFormWin form;
    form.SetTitle("ADRESSE");
    SetLabel("Name", NewTextField(address.name, kNameFormat));
    SetLabel("Ort", NewTextField(address.city, kCityFormat));
    SetLabel(
        "Wartezeit\xFC"
        "Sek.",
        NewNumField(address.wait, kWaitFormat));
    AddGap();
    SetLabel(
        "Anrede",
        NewChoiceField(address.title, kTitleFormat, "ANREDE",
                       NewChoiceItem("Frau", 1, 0,
                                     NewChoiceItem("Herr", 2, 0, NewChoiceItem("Firma", 3, 0)))));
    SetLabel("Tage",
             NewMultiChoiceField(
                 address.days, kDaysFormat, "TAGE",
                 NewChoiceItem(
                     "Montag", 1, mo_Togle,
                     NewChoiceItem(
                         "Dienstag", 2, mo_Togle,
                         NewChoiceItem("Mittwoch", 3, mo_Togle,
                                       NewChoiceItem("Donnerstag", 4, mo_Togle,
                                                     NewChoiceItem("Freitag", 5, mo_Togle)))))));
    SetLabel("Eilig", NewCheckField(address.urgent));
    SetLabel("Kopien", NewCheckField(address.copies, 4));
    SetLabel("Farbe", NewColorField(address.colour, 12, " Beispiel"));
    if (RunForm(form) != cmEndModal) return;
  }
  ShowResult("Name: " + address.name.str() + "\xFCOrt: " + address.city.str() + "\xFCWartezeit: " +
             std::to_string(address.wait) + "  Anrede: " + std::to_string(address.title) +
             "\xFC"
             "Eilig: " +
             (address.urgent ? "ja" : "nein") + "  Kopien: " + std::to_string(address.copies));
}

}  // namespace lx::showcase

/*
 * Shows a form of seven text fields and, on saving, packs them into one block of fixed 51-byte
 * slots that overwrites the same place in an existing data file. The save handler passes the texts
 * to StoreCustomerData, which opens the file just for that write.
 */
#include "install/customer_form.h"

#include <algorithm>

#include "install/install_state.h"
#include "shared/str.h"
#include "shared/streams.h"
#include "toolkit/form.h"

namespace lx::install {

namespace {

constexpr Word kFieldFormat = 0x8032;  // text, 50 columns
constexpr Word kFirstLabel = 6000;
constexpr Word kTitle = 6010;
constexpr std::string_view kDataFile = "LUMAREX\\CODE\\LUMAREX.DAT";

}  // namespace

void StoreCustomerData(const std::array<std::string, kCustomerFields>& fields) {
  std::string path = std::string(std::string_view(State().serverRoot)) + std::string(kDataFile);
  uint16_t handle = 0;
  if (DateiOeffnen(path, 1, handle) != 0) return;
  // Filled with zeros first, so a slot holds at most 50 characters and at least one zero after
  // them. Field 2 starts at byte 102 of the record, which is byte 481 of the file.
  std::string record(kCustomerFields * kCustomerFieldSize, '\0');
  for (size_t i = 0; i < kCustomerFields; ++i)
    std::copy_n(fields[i].begin(), std::min(fields[i].size(), kCustomerFieldSize - 1),
                record.begin() + static_cast<long>(i * kCustomerFieldSize));
  uint32_t pos = 0;
  uint16_t written = 0;
  if (DateiZeigerSetzen(handle, kCustomerOffset, 0, pos) == 0)
    DateiBeschreiben(handle, record.data(), static_cast<uint16_t>(record.size()), written);
  DateiSchliessen(handle);
}

void CustomerForm() {
  std::array<Str<50>, kCustomerFields> fields;
  TFormWin form;
  form.SetTitle(InstallText(kTitle));
  for (size_t i = 0; i < kCustomerFields; ++i)
    SetLabel(InstallText(static_cast<Word>(kFirstLabel + i)),
             NewTextField(fields[i], kFieldFormat));
  form.OnSave = [&fields] {
    std::array<std::string, kCustomerFields> texts;
    for (size_t i = 0; i < kCustomerFields; ++i) texts[i] = fields[i].str();
    StoreCustomerData(texts);
  };
  RunForm(form);
}

}  // namespace lx::install

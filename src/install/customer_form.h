// The customer data form and its record in LUMAREX.DAT.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace lx::install {

inline constexpr size_t kCustomerFields = 7;
inline constexpr size_t kCustomerFieldSize = 51;  // 50 characters and zero bytes
inline constexpr long kCustomerOffset = 379;      // of the first field in LUMAREX.DAT

// Writes the fields into LUMAREX\CODE\LUMAREX.DAT below the server root without
// truncating it; a file that cannot be opened is left alone.
void StoreCustomerData(const std::array<std::string, kCustomerFields>& fields);

// The form titled 6010; stores the fields when it is left with a change to be saved.
void CustomerForm();

}  // namespace lx::install

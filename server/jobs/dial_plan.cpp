/*
 * Works out the fate of a call from the settings alone. dial() reduces the number to its digits
 * and takes the first match in a set order: own number, busy, no answer, line error, and otherwise
 * reached. callError() turns a failure into its journal values.
 */
#include "server/jobs/dial_plan.h"

namespace lx::jobs {
namespace {

bool glob(std::string_view text, std::string_view pattern) {
  if (pattern.empty()) return text.empty();
  if (pattern[0] == '*')
    return glob(text, pattern.substr(1)) || (!text.empty() && glob(text.substr(1), pattern));
  if (text.empty()) return false;
  return (pattern[0] == '?' || pattern[0] == text[0]) && glob(text.substr(1), pattern.substr(1));
}

std::string normalPattern(std::string_view pattern) {
  std::string out;
  for (char c : pattern)
    if ((c >= '0' && c <= '9') || c == '*' || c == '?' || (c == '+' && out.empty())) out += c;
  return out;
}

}  // namespace

std::string normalNumber(std::string_view number) {
  std::string out;
  for (char c : number)
    if ((c >= '0' && c <= '9') || (c == '+' && out.empty())) out += c;
  return out;
}

bool matchesPattern(std::string_view number, std::string_view pattern) {
  std::string p = normalPattern(pattern);
  // A pattern with no usable characters matches nothing, not even an empty number.
  return !p.empty() && glob(normalNumber(number), p);
}

DialOutcome dial(const JobSettings& s, std::string_view number) {
  std::string n = normalNumber(number);
  std::string own = normalNumber(s.ownNumber);
  // With the own number 0711 4711, a call to 0711 4711-21 leaves extension 21. An empty own number
  // is excluded because every number starts with it.
  if (!own.empty() && n.starts_with(own)) return {DialResult::OwnServer, n.substr(own.size())};
  for (const auto& p : s.busy)
    if (matchesPattern(n, p)) return {DialResult::Busy, ""};
  for (const auto& p : s.noAnswer)
    if (matchesPattern(n, p)) return {DialResult::NoAnswer, ""};
  for (const auto& p : s.lineError)
    if (matchesPattern(n, p)) return {DialResult::LineError, ""};
  return {DialResult::Reached, ""};
}

CallError callError(DialResult result) {
  switch (result) {
    case DialResult::Busy:
      return {1, 0x11, "besetzt"};
    case DialResult::NoAnswer:
      return {1, 0x12, "keine Antwort"};
    default:
      return {2, 0x31, "Leitungsfehler"};
  }
}

}  // namespace lx::jobs

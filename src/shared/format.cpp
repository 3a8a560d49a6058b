/*
 * Expands a '%' format into text in one pass from left to right. Formatter copies plain
 * characters, directive parses fill, alignment and width, and apply either edits the output
 * directly or lets convert make a text that appendAligned fits to the width. Argument slots are
 * taken in order through next_, which '#' can move. FormatWidth and the character tables are
 * global and are read while the format runs, so they must be set before the call.
 */
#include "shared/format.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "shared/dates.h"
#include "shared/numtext.h"

namespace lx {

Word FormatWidth = 0;

namespace {

constexpr size_t kMaxWidth = 255;

std::map<Word, std::string>& charTables() {
  // Created at the first call, so a table can be set even during the static initialization of
  // another file.
  static std::map<Word, std::string> tables;
  return tables;
}

struct Conversion {
  char fill = ' ';
  bool left = false;
  size_t width = 0;
};

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

String hexText(uint32_t v) {
  char buf[12];
  int n = std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(v));
  return String(std::string_view(buf, n > 0 ? static_cast<size_t>(n) : 0));
}

String tableChar(const FormatArg& arg) {
  auto it = charTables().find(arg.low());
  if (it == charTables().end() || arg.high() >= it->second.size()) return String();
  return String(std::string_view(it->second).substr(arg.high(), 1));
}

// The text of conversion directive d (upper case), or false for an unknown one.
bool convert(char d, const FormatArg& arg, String& text) {
  switch (d) {
    case 'C':
      text.clear();
      text += static_cast<char>(arg.value() & 0xFF);
      return true;
    case 'S':
      text = arg.text();
      return true;
    case 'D':
      text = IntToStr(static_cast<int32_t>(arg.value()));
      return true;
    case 'X':
      text = hexText(arg.value());
      return true;
    case 'Z':
      text = TimeToStrSec(arg.low());
      return true;
    case 'K':
      text = DateToStr(arg.low(), arg.high());
      return true;
    case 'A':
      text = tableChar(arg);
      return true;
    default:
      return false;
  }
}

void appendAligned(String& out, std::string_view text, const Conversion& conv) {
  size_t w = conv.width;
  if (w == 0) {
    out.append(text);
  } else if (text.size() >= w) {
    // With width 3, "12345" becomes "345", or "123" when left-aligned.
    out.append(conv.left ? text.substr(0, w) : text.substr(text.size() - w));
  } else if (conv.left) {
    out.append(text).append(w - text.size(), conv.fill);
  } else {
    // The fill goes before the whole text, sign included: "%05d" of -42 gives "00-42".
    out.append(w - text.size(), conv.fill).append(text);
  }
}

void column(String& out, char c, const Conversion& conv) {
  size_t w = conv.width;
  if (w > 0 && !conv.left) {
    if (out.size() < w)
      out.append(w - out.size(), c);
    else
      out.setLength(w);
  } else if (w > 0) {
    // Subtracting the smaller of the two keeps the unsigned size from wrapping below 0.
    out.setLength(out.size() - std::min(w, out.size()));
  } else {
    // With no width the cut takes c away too: "AB.CD" cut at '.' leaves "AB".
    size_t at = std::string_view(out).rfind(c);
    out.setLength(at == std::string_view::npos ? 0 : at);
  }
}

class Formatter {
 public:
  Formatter(std::string_view fmt, std::span<const FormatArg> args) : fmt_(fmt), args_(args) {}

  String run() {
    while (more()) {
      char c = take();
      if (c != '%') {
        out_ += c;
      } else if (!directive()) {
        break;
      }
    }
    return out_;
  }

 private:
  bool more() const { return pos_ < fmt_.size(); }
  char take() { return fmt_[pos_++]; }
  const FormatArg& nextArg() {
    static const FormatArg kNil;
    // next_ moves on even past the last slot; the shared nil slot then stands in for the argument.
    size_t at = next_++;
    return at < args_.size() ? args_[at] : kNil;
  }

  // Handles one directive after '%'; false when the format ends inside it.
  bool directive() {
    if (!more()) return false;
    if (fmt_[pos_] == '%') {
      out_ += take();
      return true;
    }
    Conversion conv;
    // A leading 0 is the fill and not a width digit: "%05d" means fill '0' and width 5.
    if (fmt_[pos_] == '0') {
      conv.fill = take();
    } else if (fmt_[pos_] == 'f') {
      take();
      if (!more()) return false;
      conv.fill = take();
    }
    if (more() && fmt_[pos_] == '-') {
      conv.left = true;
      take();
    }
    while (more() && isDigit(fmt_[pos_]))
      conv.width = std::min(kMaxWidth, conv.width * 10 + static_cast<size_t>(take() - '0'));
    if (!more()) return false;
    char d = take();
    if (d == 'g') {
      // Replaces any width that was given in digits.
      conv.width = std::min<size_t>(FormatWidth, kMaxWidth);
      if (!more()) return false;
      d = take();
    }
    return apply(d, conv);
  }

  bool apply(char d, const Conversion& conv) {
    switch (d) {
      case ':':
        if (!more()) return false;
        out_.append(conv.width, take());
        return true;
      case '!': {
        if (pos_ + 2 > fmt_.size()) return false;
        // The count is unsigned so that codes above 127 do not turn negative. It is taken in its
        // own statement because C++ does not fix the order in which call arguments are evaluated.
        auto count = static_cast<unsigned char>(take());
        out_.append(count, take());
        return true;
      }
      case '<':
        column(out_, more() ? take() : ' ', conv);
        return true;
      case '#':
        // After "%2#" the next conversion reads slot 2 and the one after it slot 3; "%#" without a
        // number goes back to slot 0.
        next_ = conv.width;
        return true;
      default: {
        // The slot is taken before the letter is checked, so an unknown directive still uses one
        // up. Conversion letters work in either case, while the 'f' and 'g' prefixes count only in
        // lower case.
        const FormatArg& arg = nextArg();
        String text;
        if (convert(upper(d), arg, text)) appendAligned(out_, text, conv);
        return true;
      }
    }
  }

  std::string_view fmt_;
  std::span<const FormatArg> args_;
  size_t pos_ = 0;
  size_t next_ = 0;
  String out_;
};

}  // namespace

String FormatText(std::string_view fmt, std::span<const FormatArg> args) {
  return Formatter(fmt, args).run();
}

void SetCharTable(Word table, std::string_view chars) {
  charTables()[table] = std::string(chars);
}

void RemoveCharTable(Word table) {
  charTables().erase(table);
}

}  // namespace lx

/*
 * Turns the source text into frames of character and attribute bytes in a single pass. The main
 * loop reads a line and hands it to a directive handler; the text and attrs handlers then consume
 * the rows that follow. Rows edit two grids, one of characters and one of attribute keys, which
 * are combined into the newest frame after each block. Order matters: a key must be defined before
 * it is used, and a default chosen before the first frame. The first error ends the parse.
 */
#include "tools/mkshow/show_script.h"

#include <array>
#include <charconv>
#include <optional>
#include <sstream>

#include "shared/cp437.h"

namespace lx::show {
namespace {

constexpr char kRowMark = '|';

// A cell attribute of the key table; `clear` makes the transparent cell.
struct Attr {
  // Tells a declared key from an untouched slot of the table, which would otherwise pass for
  // attribute 0.
  bool defined = false;
  bool clear = false;
  uint8_t value = 0;
};

class Parser {
 public:
  // Keeps only a view, so the text must outlive the parser.
  explicit Parser(std::string_view text) : text_(text) {}

  ParsedScript run() {
    ParsedScript r;
    while (nextLine()) {
      // A '#' opens a comment in the first column only; an indented one reaches directive() and is
      // rejected.
      if (line_.empty() || line_[0] == '#') continue;
      if (!directive()) break;
    }
    if (error_.empty() && script_.frames.empty()) fail("the show has no frame");
    r.error = error_;
    // The script is handed over even after an error and may be partial, so callers must check
    // `error` first.
    r.script = std::move(script_);
    return r;
  }

 private:
  bool nextLine() {
    if (pos_ >= text_.size()) return false;
    const size_t end = text_.find('\n', pos_);
    line_ = text_.substr(pos_, end == std::string_view::npos ? end : end - pos_);
    // A final newline adds no extra empty line: for "a\n" the position becomes 2, the end of the
    // text.
    pos_ = end == std::string_view::npos ? text_.size() : end + 1;
    if (!line_.empty() && line_.back() == '\r') line_.remove_suffix(1);
    ++lineNo_;
    return true;
  }

  // The next line when it is a row ("|..."), without the mark.
  std::optional<std::string_view> nextRow() {
    // Peeks before consuming, so the line that ends a block of rows is left for run(). A blank or
    // comment line ends the block too.
    if (pos_ >= text_.size() || text_[pos_] != kRowMark) return std::nullopt;
    nextLine();
    return line_.substr(1);
  }

  bool fail(const std::string& what) {
    if (error_.empty()) error_ = "line " + std::to_string(lineNo_) + ": " + what;
    return false;
  }

  static std::vector<std::string> words(std::string_view s) {
    std::istringstream in{std::string(s)};
    std::vector<std::string> w;
    for (std::string x; in >> x;) w.push_back(x);
    return w;
  }

  static std::optional<unsigned> number(const std::string& s, int base = 10) {
    unsigned v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
    // The whole word must be a number: "12x", "-1" and, in base 16, "0x" all fail.
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
  }

  bool directive() {
    const std::vector<std::string> w = words(line_);
    if (w.empty()) return true;  // a line of blanks is an empty line
    const std::string& cmd = w[0];
    if (cmd == "frames-per-block" && w.size() == 2) return framesPerBlock(w[1]);
    if (cmd == "attr" && w.size() == 3) return attr(w[1], w[2]);
    if (cmd == "default" && w.size() == 2) return defaultKey(w[1]);
    if (cmd == "frame" && w.size() == 2) return frame(w[1]);
    if ((cmd == "text" || cmd == "attrs") && w.size() <= 2) {
      if (script_.frames.empty()) return fail("rows before the first frame");
      // Without a row number the block starts at the top row.
      const std::optional<unsigned> row = w.size() == 2 ? number(w[1]) : 0u;
      if (!row || *row >= kRows) return fail("row must lie between 0 and 24");
      return cmd == "text" ? textRows(*row) : attrRows(*row);
    }
    return fail("unknown or malformed line: " + std::string(line_));
  }

  bool framesPerBlock(const std::string& n) {
    const std::optional<unsigned> v = number(n);
    if (!v || *v < 1 || *v > 16) return fail("frames-per-block must lie between 1 and 16");
    script_.framesPerBlock = *v;
    return true;
  }

  bool attr(const std::string& key, const std::string& value) {
    if (key.size() != 1 || key[0] == ' ') return fail("an attribute key is one character");
    Attr a;
    a.defined = true;
    if (value == "clear") {
      a.clear = true;
    } else {
      // Exactly two digits keep the value within a byte: "1E" gives 30.
      const std::optional<unsigned> v = value.size() == 2 ? number(value, 16) : std::nullopt;
      if (!v) return fail("attribute must be two hexadecimal digits or clear");
      a.value = static_cast<uint8_t>(*v);
    }
    // The cast keeps bytes above 127 from becoming negative indexes. Redefining a key changes what
    // later apply() calls write, not frames already finished.
    keys_[static_cast<uint8_t>(key[0])] = a;
    return true;
  }

  bool defaultKey(const std::string& key) {
    if (key.size() != 1 || !keys_[static_cast<uint8_t>(key[0])].defined)
      return fail("default needs a defined attribute key");
    defaultKey_ = key[0];
    return true;
  }

  bool frame(const std::string& ms) {
    const std::optional<unsigned> v = number(ms);
    // 32767 is the largest value the int16_t display time holds.
    if (!v || *v > 32767) return fail("display time must lie between 0 and 32767 ms");
    if (defaultKey_ == 0) return fail("frame before a default attribute key");
    ShowFrame f;
    f.displayMs = static_cast<int16_t>(*v);
    script_.frames.push_back(f);
    // Nothing carries over from the previous frame, and applying at once makes a frame without
    // rows complete.
    chars_.fill(' ');
    attrKeys_.fill(defaultKey_);
    apply();
    return true;
  }

  bool textRows(unsigned row) {
    for (std::optional<std::string_view> r; (r = nextRow()); ++row) {
      // Converted before measuring, so the limit counts columns, not UTF-8 bytes: "ä" is two bytes
      // but one column.
      const std::string cp = utf8ToCp437(*r);
      // Checked per row actually present: a block starting at row 24 may hold one row, and a
      // second fails.
      if (row >= kRows) return fail("more than 25 rows");
      if (cp.size() > kColumns) return fail("row longer than 80 columns");
      // A short row leaves the rest of its line as it was.
      for (size_t c = 0; c < cp.size(); ++c) chars_[row * kColumns + c] = cp[c];
    }
    apply();
    return true;
  }

  bool attrRows(unsigned row) {
    for (std::optional<std::string_view> r; (r = nextRow()); ++row) {
      if (row >= kRows) return fail("more than 25 rows");
      if (r->size() > kColumns) return fail("row longer than 80 columns");
      for (size_t c = 0; c < r->size(); ++c) {
        // The cell keeps its present key, which is the default unless an earlier attrs row of this
        // frame set another.
        if ((*r)[c] == ' ') continue;  // the default key
        if (!keys_[static_cast<uint8_t>((*r)[c])].defined)
          return fail(std::string("undefined attribute key '") + (*r)[c] + "'");
        attrKeys_[row * kColumns + c] = (*r)[c];
      }
    }
    apply();
    return true;
  }

  // Writes the current characters and keys into the last frame's cells.
  void apply() {
    Screen& cells = script_.frames.back().cells;
    // Cell i takes bytes 2i and 2i+1: row 1, column 2 is cell 82, bytes 164 and 165. Each key
    // found here is defined, since defaultKey() and attrRows() refuse others.
    for (unsigned i = 0; i < kColumns * kRows; ++i) {
      const Attr& a = keys_[static_cast<uint8_t>(attrKeys_[i])];
      cells[2 * i] = a.clear ? kClearChar : static_cast<uint8_t>(chars_[i]);
      cells[2 * i + 1] = a.clear ? kClearAttr : a.value;
    }
  }

  std::string_view text_;
  size_t pos_ = 0;
  std::string_view line_;
  unsigned lineNo_ = 0;
  std::string error_;
  ShowScript script_;
  std::array<Attr, 256> keys_{};
  char defaultKey_ = 0;
  std::array<char, kColumns * kRows> chars_{};
  std::array<char, kColumns * kRows> attrKeys_{};
};

}  // namespace

ParsedScript parseShowScript(std::string_view text) {
  return Parser(text).run();
}

}  // namespace lx::show

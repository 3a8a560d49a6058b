/*
 * Collects a fax's page files and turns them into one PDF or a series of PCX pictures. runFilter
 * loads every page before it writes anything, so an unreadable page ends the run without output.
 * For PDF, pdfDocument drives a PdfWriter, which notes the byte offset of each object as it is
 * started and writes them out as the cross-reference table at the end. For PCX, each page's MH
 * data goes through the converter on its own. Errors travel as text in the result; the first one
 * is kept.
 */
#include "server/jobs/print_filters.h"

#include <cstdio>
#include <fstream>

#include "faxpic/page_converter.h"

namespace lx::jobs {
namespace {

// A page is printed 8 inches wide (1728 dots at 216 per inch, fitting A4 and Letter
// paper), its lines at half that density as the page's 2:1 pixels need; both scales are
// exact, so a page renders back pixel for pixel.
constexpr double kDotsAcross = 216.0;
constexpr double kLinesDown = 108.0;

class PdfWriter {
 public:
  // Starts object `number` (numbered in the order they are written).
  void object(int number) {
    // The resize would also shrink the table, so a lower number after a higher one would lose
    // offsets; numbers must rise.
    offsets_.resize(static_cast<size_t>(number), 0);
    offsets_[static_cast<size_t>(number - 1)] = out_.size();
    text(std::to_string(number) + " 0 obj\n");
  }
  void text(const std::string& t) { out_.insert(out_.end(), t.begin(), t.end()); }
  // Must follow object(), whose body it completes. The length counts the data alone, not the line
  // break put before endstream.
  void stream(const std::string& dictionary, const std::vector<uint8_t>& data) {
    text("<<" + dictionary + " /Length " + std::to_string(data.size()) + ">>\nstream\n");
    out_.insert(out_.end(), data.begin(), data.end());
    text("\nendstream\nendobj\n");
  }
  // Moves the buffer out, so the writer cannot be used again afterwards. The sizes are one more
  // than the number of objects because entry 0 heads the list of free objects.
  std::vector<uint8_t> finish(int root) {
    size_t xref = out_.size();
    text("xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n");
    for (size_t offset : offsets_) {
      char line[24];
      // Readers find an entry by multiplying, so each must be exactly 20 bytes: ten digits, five
      // digits, the letter, three blanks and the line feed.
      std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
      text(line);
    }
    text("trailer\n<< /Size " + std::to_string(offsets_.size() + 1) + " /Root " +
         std::to_string(root) + " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
    return std::move(out_);
  }

 private:
  std::vector<uint8_t> out_;
  std::vector<size_t> offsets_;
};

// Fixed notation, since PDF numbers may not have an exponent.
std::string points(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", value);
  return text;
}

}  // namespace

std::vector<uint8_t> pdfDocument(const std::vector<PageData>& pages) {
  // Objects: 1 catalogue, 2 page tree, then per page: page, contents, image.
  PdfWriter pdf;
  // The four bytes above 7Fh in the second line tell transfer programs that the file is binary.
  pdf.text("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
  pdf.object(1);
  pdf.text("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
  pdf.object(2);
  std::string kids;
  // Page i starts at object 3 + 3 * i, so the second page has object 6, its contents 7 and its
  // image 8. The loop below must number them the same way.
  for (size_t i = 0; i < pages.size(); ++i) kids += std::to_string(3 + 3 * i) + " 0 R ";
  pdf.text("<< /Type /Pages /Count " + std::to_string(pages.size()) + " /Kids [" + kids +
           "] >>\nendobj\n");
  for (size_t i = 0; i < pages.size(); ++i) {
    int first = static_cast<int>(3 + 3 * i);
    int rows = pages[i].lines;
    // Any resolution other than 100 counts as fine. A width of 1728 dots gives 576 points; 1143
    // normal lines or 2286 fine ones both give 762 points.
    double lineDpi = pages[i].resolution == kNormalResolution ? kLinesDown : 2 * kLinesDown;
    std::string width = points(faxpic::kLinePixels * 72.0 / kDotsAcross);
    std::string height = points(rows * 72.0 / lineDpi);
    pdf.object(first);
    pdf.text("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + width + " " + height +
             "] /Resources << /XObject << /Im0 " + std::to_string(first + 2) +
             " 0 R >> >> /Contents " + std::to_string(first + 1) + " 0 R >>\nendobj\n");
    pdf.object(first + 1);
    // An image fills a square of one unit, so the matrix stretches it to the whole page.
    std::string draw = "q " + width + " 0 0 " + height + " 0 0 cm /Im0 Do Q\n";
    pdf.stream("", std::vector<uint8_t>(draw.begin(), draw.end()));
    pdf.object(first + 2);
    // K 0 means one-dimensional coding, and the two flags match the end-of-line codes and the
    // return to control in the page data. By default the filter yields 0 for black, which is black
    // in DeviceGray as well, so no inversion is needed.
    pdf.stream(" /Type /XObject /Subtype /Image /Width " + std::to_string(faxpic::kLinePixels) +
                   " /Height " + std::to_string(rows) +
                   " /ColorSpace /DeviceGray /BitsPerComponent 1 /Filter /CCITTFaxDecode"
                   " /DecodeParms << /K 0 /Columns " +
                   std::to_string(faxpic::kLinePixels) + " /Rows " + std::to_string(rows) +
                   " /EndOfLine true /EndOfBlock true >>",
               pages[i].mh);
  }
  return pdf.finish(1);
}

FilterResult runFilter(FilterKind kind, const std::filesystem::path& fax,
                       const std::filesystem::path& outDir, const std::string& base) {
  FilterResult result;
  std::vector<PageData> pages;
  for (const auto& file : existingPages(fax)) {
    auto page = readPage(file);
    if (!page) {
      result.error = "page " + file.filename().string() + " cannot be read";
      return result;
    }
    pages.push_back(std::move(*page));
  }
  if (pages.empty()) {
    result.error = "no page files for " + fax.filename().string();
    return result;
  }
  std::error_code ec;
  // The outcome is not looked at here; a missing directory shows when the file in it cannot be
  // opened.
  std::filesystem::create_directories(outDir, ec);
  // Each file appears complete under its name: it is written beside it, then renamed.
  auto write = [&](const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    std::filesystem::path part = file.string() + "~";
    {
      // The inner block closes the stream before the rename.
      std::ofstream out(part, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
      if (!out.flush()) result.error = "cannot write " + file.string();
    }
    std::filesystem::rename(part, file, ec);
    if (ec && result.error.empty()) result.error = "cannot write " + file.string();
    // Only files without an error are listed, so on success there is at least one entry.
    if (result.error.empty()) result.files.push_back(file);
  };
  if (kind == FilterKind::Pdf) {
    write(outDir / (base + ".PDF"), pdfDocument(pages));
    return result;
  }
  // Stops after the first failure; pictures finished earlier stay on disk and in the list.
  for (size_t i = 0; i < pages.size() && result.error.empty(); ++i) {
    char name[24];
    std::snprintf(name, sizeof name, "%s%02zu.PCX", base.c_str(), (i + 1) % 100);
    write(outDir / name, faxpic::convertPageToPcx(pages[i].mh));
  }
  return result;
}

}  // namespace lx::jobs

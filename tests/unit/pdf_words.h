// What the print tests share: a golden page read as the sheet reader reads
// it, and the words of a PDF's first page with their boxes, as poppler's
// pdftotext -bbox reads them back, to find each value in its place.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "temp_dir.h"
#include "tools/sheet_form.h"
#include "tools/sheet_reader.h"

namespace vgtest {

struct PdfWord {
  vd::FormRect at;
  std::string text;
};

// The text of pdftotext's XHTML with its entities put back.
inline std::string Unescaped(std::string s) {
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"&amp;", "&"},
                                 {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}})
    for (std::size_t at; (at = s.find(from)) != std::string::npos;) s.replace(at, from.size(), to);
  return s;
}

// A stored golden page, read back.
inline vd::ReadSheet GoldenSheet() {
  std::ifstream in(std::string(VORTEL_TEST_FIXTURES) + "/golden/CareerSwitchSourcebooksFast.txt",
                   std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line) && lines.size() < 66;) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return vd::ReadPage(lines);
}

inline std::vector<PdfWord> PdfWordsOf(const std::string& pdf) {
  const TempDir dir;
  dir.put("read.pdf", pdf);
  const std::string command = "pdftotext -bbox -f 1 -l 1 '" + dir.path("read.pdf") + "' -";
  FILE* p = ::popen(command.c_str(), "r");
  EXPECT_NE(p, nullptr);
  std::string html;
  char buf[4096];
  for (std::size_t n; p != nullptr && (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
    html.append(buf, n);
  if (p != nullptr) {
    EXPECT_EQ(::pclose(p), 0);
  }
  static const std::regex word(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  std::vector<PdfWord> words;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator();
       ++it) {
    const double x0 = std::stod((*it)[1]), y0 = std::stod((*it)[2]);
    const double x1 = std::stod((*it)[3]), y1 = std::stod((*it)[4]);
    words.push_back({{x0, y0, x1 - x0, y1 - y0}, Unescaped((*it)[5])});
  }
  return words;
}

}  // namespace vgtest

// vortel-data: builds the game's data files from their sources, shows any of
// them as readable text and checks a folder of them; reads saved sheets back
// as data and prints them.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/data/data_folder.h"
#include "app/nationality/name_lists.h"
#include "app/sheet/character_json.h"
#include "base/program.h"
#include "base/code_page_text.h"
#include "base/run_error.h"
#include "base/text_files.h"
#include "base/whole_output.h"
#include "programs/command_line.h"
#include "tools/character_line.h"
#include "tools/data_check.h"
#include "tools/data_dump.h"
#include "tools/data_sources.h"
#include "tools/exports.h"
#include "tools/form_html.h"
#include "tools/name_sources.h"
#include "tools/page_list.h"
#include "tools/party.h"
#include "tools/roster.h"
#include "tools/sheet_codes.h"
#include "tools/sheet_print.h"
#include "tools/sheet_reader.h"
#include "tools/sheet_stats.h"
#include "app/core/table_seed.h"
#include "tools/table_check.h"
#include "tools/verify.h"

namespace {

std::string UsageLines(const std::string& prog) {
  return "Usage: " + prog + " build <source folder> [<output folder>]\n"
         "       " + prog + " build --install <source folder>\n"
         "       " + prog + " dump [--as skills|careers|languages|colonies|nations|names|aptitudes]\n"
         "                        [-o <file>] <data file>\n"
         "       " + prog + " check <data folder>\n"
         "       " + prog + " sheets [--json|--summary|--stats] [-o <file>] <sheet file>\n"
         "       " + prog + " sheets --csv [--json <JSON Lines file>]\n"
         "                          [-o <file>] <sheet file>\n"
         "       " + prog + " print [--layout form|cards|page] [--paper <paper>]\n"
         "                         [-o <PDF file>] [--json <JSON Lines file>]\n"
         "                         <sheet file> [<pages>]\n"
         "       " + prog + " export --as markdown|html|foundry [--paper <paper>]\n"
         "                          [-o <file or folder>] <JSON Lines file> [<lines>]\n"
         "       " + prog + " verify [--data DIR] <JSON Lines file> [<sheet file>]\n"
         "       " + prog + " verify --table PHRASE [--players LIST] [--allow-typed]\n"
         "                          [--data DIR] <JSON Lines file>... [<sheet file>]\n"
         "       " + prog + " table PHRASE --players LIST [--url BASE]\n"
         "       " + prog + " roster [--table PHRASE [--players LIST]] [--data DIR]\n"
         "                          [--paper a4|letter] [-o <file>] <JSON Lines file>...\n"
         "       " + prog + " --help | --version\n";
}

int Help(const std::string& prog) {
  std::fputs((UsageLines(prog) +
              "\n"
              "  build  build the game data files from the TOML sources into the\n"
              "         output folder; without one, or with --install, into your\n"
              "         own data folder ($XDG_DATA_HOME/vortelgen, by default\n"
              "         ~/.local/share/vortelgen), where vortelgen finds them from\n"
              "         any folder that holds no data files of its own\n"
              "  dump   show one data file as readable text\n"
              "  check  check a folder of data files against every rule the\n"
              "         generator relies on, one line per fault, and against\n"
              "         the content rules of the shipped data, one line per\n"
              "         warning (\"warning: ...\"); warnings alone leave the\n"
              "         exit status 0\n"
              "  sheets read the characters of a saved sheet file (VRTLCHAR.TXT)\n"
              "         and print each as one line of JSON (--json, the default)\n"
              "         or of text (--summary); a page that does not follow the\n"
              "         layout gets one line on standard error naming its page\n"
              "         and row, and the exit status is then 1; --csv prints\n"
              "         them as a table (CSV) instead, one row a character, with\n"
              "         the codes of the JSON Lines file of --json when given,\n"
              "         each from the line of the page's own character;\n"
              "         --stats prints what they add up to: counts by career,\n"
              "         gender, homeworld and nation, the ages, the best skills\n"
              "  print  make a PDF of the pages of a sheet file, one page of\n"
              "         paper each: every page, or the list <pages> (3, 2-5,\n"
              "         1,4 or 7- for page 7 to the last); --layout form (the\n"
              "         default) prints each character as a form of labelled\n"
              "         boxes with room for gear and notes, --layout cards four\n"
              "         characters to a page of paper, each on a card with its\n"
              "         name, careers, age, attributes, best skills, languages\n"
              "         and code, --layout page the page's own lines; the\n"
              "         paper is libpaper's (PAPERSIZE, /etc/papersize), else\n"
              "         the locale's (LC_PAPER), unless --paper says (a4,\n"
              "         letter or another libpaper name); the PDF goes to the\n"
              "         file of -o, or to standard output when that is no\n"
              "         terminal; --json adds each character's code, in full,\n"
              "         and on the form and the cards its QR code\n"
              "  export write the characters of a JSON Lines file (vortelgen\n"
              "         --json): every line, or the list <lines> (as print's\n"
              "         <pages>), as Markdown with a table for each group of\n"
              "         fields (--as markdown, for forums, play by post and\n"
              "         wikis), as the printed form in one HTML file that prints\n"
              "         from the browser on the paper of --paper or the system's\n"
              "         (--as html), or as a journal entry holding one page of\n"
              "         text that any game system imports (--as foundry, the\n"
              "         entry's Import Data); one character goes to standard\n"
              "         output or the file of -o, several to one file each in\n"
              "         the folder of -o, named after the character; a line that\n"
              "         holds no character is named on standard error and left\n"
              "         out, and the exit status is then 1\n"
              "  -o     dump, sheets, print and roster write to the file of -o in place\n"
              "         of standard output (-o - is standard output), whole or\n"
              "         not at all: a write that fails leaves the file as it was;\n"
              "         a device or a named pipe is written in place, and a\n"
              "         named pipe that no program reads is refused at once\n"
              "  verify make every character of a JSON Lines file (vortelgen\n"
              "         --json) again from its character code and compare it with\n"
              "         its line, every field but a batch's \"party\", and with its\n"
              "         page in the sheet file when one is given (the pages in the\n"
              "         order of the lines); one line per character that differs,\n"
              "         naming the first row and column or field, and one per page\n"
              "         that no line vouches for or that is not whole, and the exit\n"
              "         status is then 1.  It writes no file.  It shows that each\n"
              "         page follows from its seed and its answers, not that the\n"
              "         seed was the first one tried.  The game data is looked for\n"
              "         as vortelgen looks for it (--data DIR names the folder).\n"
              "         With --table PHRASE it also checks each character of the\n"
              "         files (one a player) against the table's phrase and prints\n"
              "         one line a character, \"fair\" or why not, then the counts:\n"
              "         the status is 1 for dice not from the phrase and the\n"
              "         player's name, a player not in --players (names between\n"
              "         commas), a player's second character (a re-roll), rolls\n"
              "         typed by hand (listed but taken with --allow-typed), or a\n"
              "         player's name on the sheet other than the dice's\n"
              "  table  print each player's vortelgen command line and the\n"
              "         page's link (--url BASE, by default index.html) for the\n"
              "         table of PHRASE, to paste into the group's chat\n"
              "  roster gather the players' JSON Lines files into the party's\n"
              "         tables: each character's name, player, careers with their\n"
              "         terms, age, the eight attributes and coolness under fire;\n"
              "         the best in the party at each skill anyone has (all of\n"
              "         them on a tie); the languages spoken and who speaks each.\n"
              "         A line that holds no character is named on standard error\n"
              "         and left out, and the exit status is then 1; a character\n"
              "         given twice (the same code) is counted once, with a\n"
              "         warning.  -o FILE.pdf (a name ending in .pdf) prints the\n"
              "         tables on one page of paper (--paper, or the locale's);\n"
              "         any other -o is the text.  --table PHRASE (and --players\n"
              "         LIST) first checks each character as verify --table does,\n"
              "         and leaves out one that is not fair, with verify's line\n"
              "         for it on standard error and status 1\n"
              "\n"
              "Exit status: 0 when all went well, 1 for a fault in the sources or\n"
              "the files (or when an output cannot be written), 2 for a bad\n"
              "command line.\n")
                 .c_str(),
             stdout);
  return vt::FlushOutput(stdout) ? 0 : 1;
}

int Usage(const std::string& prog) {
  std::fputs((UsageLines(prog) + "Try '" + prog + " --help' for more information.\n").c_str(),
             stderr);
  return 2;
}

// A command line that is wrong in one word: that word, and where to look.
int UsageProblem(const std::string& prog, const std::string& problem) {
  std::fputs(vg::UsageErrorText(prog, problem).c_str(), stderr);
  return 2;
}

int Version(const std::string& prog) {
  std::fputs((prog + " (vortelgen) " VORTEL_VERSION "\n"
                     "Copyright (C) 2026 the vortelgen developers.\n"
                     "This is free software under the MIT (Expat) licence: you may copy, change\n"
                     "and share it.  There is NO WARRANTY, to the extent permitted by law.\n")
                 .c_str(),
             stdout);
  return vt::FlushOutput(stdout) ? 0 : 1;
}

constexpr const char* kCommands[] = {"build", "dump", "check", "sheets", "print", "export",
                                    "verify", "roster", "table"};

// The bytes of a file named on the command line, or nothing after a line
// on stderr saying why not.
std::optional<std::string> ReadInput(const std::string& prog, const std::string& file) {
  int err = 0;
  std::optional<std::string> bytes = vt::ReadWholeFile(file, &err);
  if (!bytes)
    std::fprintf(stderr, "%s: cannot open %s: %s\n", prog.c_str(), file.c_str(),
                 std::strerror(err));
  return bytes;
}

// The same, read a window at a time as it is gone through.
std::optional<vt::FileBytes> OpenInput(const std::string& prog, const std::string& file) {
  int err = 0;
  std::optional<vt::FileBytes> bytes = vt::FileBytes::Open(file, &err);
  if (!bytes)
    std::fprintf(stderr, "%s: cannot open %s: %s\n", prog.c_str(), file.c_str(),
                 std::strerror(err));
  return bytes;
}

// Says on stderr that a page of a sheet file did not read, and counts it.
vd::FaultSink PageFaults(const std::string& prog, const std::string& file, int& faults) {
  return [&prog, &file, &faults](const vd::PageFault& fault) {
    ++faults;
    std::fprintf(stderr, "%s: %s %s\n", prog.c_str(), file.c_str(), fault.message.c_str());
  };
}

// Says on stderr what is odd about a sheet file that is read all the same.
vd::NoteSink FileNotes(const std::string& prog, const std::string& file) {
  return [&prog, &file](const std::string& note) {
    std::fprintf(stderr, "%s: warning: %s: %s\n", prog.c_str(), file.c_str(), note.c_str());
  };
}

// The options and operands of a command in the GNU manner: "--name value"
// or "--name=value", "-o value" or "-ovalue", "--" ends the options; "-"
// and a dash before a digit are operands.
struct CommandLine {
  std::map<std::string, std::string> values;  // by the option's name
  std::vector<std::string> flags;
  std::vector<std::string> operands;
  std::string fault;  // what is wrong with the line; empty when nothing is
};

CommandLine ParseCommandLine(const std::vector<std::string>& args,
                             const std::set<std::string>& withValue,
                             const std::set<std::string>& flags) {
  CommandLine line;
  bool options = true;
  for (std::size_t i = 0; i < args.size() && line.fault.empty(); ++i) {
    const std::string& a = args[i];
    // A dash before a digit starts an operand ("-3", the first three pages).
    if (!options || a.size() < 2 || a[0] != '-' || (a[1] >= '0' && a[1] <= '9')) {
      line.operands.push_back(a);
      continue;
    }
    if (a == "--") {
      options = false;
      continue;
    }
    const bool shortOption = a[1] != '-';
    const std::size_t eq = shortOption ? 2 : a.find('=');
    const std::string name = a.substr(0, eq);
    if (flags.count(a) != 0) {
      line.flags.push_back(a);
    } else if (withValue.count(name) == 0) {
      line.fault = "unknown option '" + a + "'";
    } else if (eq < a.size()) {
      line.values[name] = a.substr(shortOption ? eq : eq + 1);
    } else if (i + 1 < args.size()) {
      line.values[name] = args[++i];
    } else {
      line.fault = "option '" + name + "' needs a value";
    }
  }
  return line;
}

// One line on stderr for a command line that `command` cannot take.
int BadCommandLine(const std::string& prog, const char* command, const std::string& what) {
  std::fprintf(stderr, "%s: %s: %s\n", prog.c_str(), command, what.c_str());
  return 2;
}

// The lines of the JSON Lines file `file` to find the pages' codes in, or
// nothing after a line on stderr.
std::optional<vd::CodePairing> ReadPairing(const std::string& prog, const std::string& file) {
  std::optional<std::string> text = ReadInput(prog, file);
  if (!text) return std::nullopt;
  try {
    return vd::CodePairing(std::move(*text));
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "%s: %s %s\n", prog.c_str(), file.c_str(), e.what());
    return std::nullopt;
  }
}

// The codes of a sheet file's pages, each from the line of its own
// character in the JSON Lines file of --json; one warning line for each
// page without a line of its own, and one line for each line without a
// page.
class PageCodes {
 public:
  PageCodes(const std::string& prog, const std::string& sheets, const std::string& json,
            std::optional<vd::CodePairing> pairing, const char* done)
      : prog_(prog), sheets_(sheets), json_(json), pairing_(std::move(pairing)), done_(done) {}

  // The code of page `page`; `say`: whether a page without a line is told.
  std::optional<std::string> of(int page, const vd::ReadSheet& sheet, bool say) {
    if (!pairing_) return std::nullopt;
    if (const vd::CharacterLine* line = pairing_->pair(sheet)) return line->code;
    if (say)
      std::fprintf(stderr, "%s: warning: %s page %d (%s): no line of %s is this character's; %s "
                           "without a code\n",
                   prog_.c_str(), sheets_.c_str(), page,
                   vt::Utf8FromCp437(vt::CEW(sheet.character.traits.name.view())).c_str(), json_.c_str(),
                   done_);
    return std::nullopt;
  }
  // A page that does not read as a character's, `fault` saying why.
  void unread(const vd::PageFault& fault) const {
    if (!pairing_) return;
    std::fprintf(stderr, "%s: warning: %s %s; %s without a code\n", prog_.c_str(),
                 sheets_.c_str(), fault.message.c_str(), done_);
  }
  // Tells of each line no page was found for; how many they are.
  std::size_t unpaired() const {
    if (!pairing_) return 0;
    const std::vector<const vd::CharacterLine*> lines = pairing_->unpaired();
    for (const vd::CharacterLine* l : lines)
      std::fprintf(stderr, "%s: %s line %ld (%s): no page of %s is this character's\n",
                   prog_.c_str(), json_.c_str(), l->line, l->name.c_str(), sheets_.c_str());
    return lines.size();
  }

 private:
  const std::string& prog_;
  const std::string& sheets_;
  const std::string json_;
  std::optional<vd::CodePairing> pairing_;
  const char* done_;
};

// Whether the file `out` would be written over one of `inputs`.
bool OverwritesInput(const std::string& out, const std::vector<std::string>& inputs) {
  std::error_code ec;
  for (const std::string& in : inputs)
    if (!in.empty() && std::filesystem::equivalent(out, in, ec)) return true;
  return false;
}

// The output of -o ("" for standard output), when the command line gives
// one that is not a file it reads; a fault of the line otherwise.
std::optional<std::string> OutputOf(const CommandLine& line,
                                    const std::vector<std::string>& inputs, std::string& fault) {
  const auto o = line.values.find("-o");
  if (o == line.values.end() || o->second == vt::WholeOutput::kStandardOutput) return "";
  if (OverwritesInput(o->second, inputs)) {
    fault = "the output would be written over " + o->second;
    return std::nullopt;
  }
  return o->second;
}

// The paper of --paper, else the system's; nothing after a line on stderr
// when --paper names none.
std::optional<vd::Paper> PaperOf(const std::string& prog, const char* command,
                                  const CommandLine& line) {
  const auto named = line.values.find("--paper");
  if (named == line.values.end()) return vd::SystemPaper();
  const std::optional<vd::Paper> paper = vd::PaperNamed(named->second);
  if (!paper)
    BadCommandLine(prog, command,
                   "unknown paper '" + named->second + "' (a4, letter or a name libpaper knows)");
  return paper;
}

// vortel-data print: the pages of a sheet file as a PDF, each character's
// form (--layout form) or its text page (--layout page).
int Print(const std::string& prog, const std::vector<std::string>& args) {
  CommandLine line = ParseCommandLine(args, {"--paper", "-o", "--json", "--layout"}, {});
  if (!line.fault.empty()) return BadCommandLine(prog, "print", line.fault);
  if (line.operands.empty() || line.operands.size() > 2)
    return BadCommandLine(prog, "print",
                          line.operands.empty() ? "no sheet file named"
                                                : "more than a sheet file and a page list");
  const std::string& file = line.operands[0];
  const std::string layout = line.values.count("--layout") != 0 ? line.values["--layout"] : "form";
  if (layout != "form" && layout != "cards" && layout != "page")
    return BadCommandLine(prog, "print",
                          "unknown layout '" + layout + "' (form, cards or page)");
  const bool form = layout == "form";
  const bool cards = layout == "cards";
  // A page the reader refuses has no form or card.
  const bool readsSheet = form || cards;
  const std::optional<vd::Paper> paper = PaperOf(prog, "print", line);
  if (!paper) return 2;
  vd::PageList pages;
  if (line.operands.size() == 2) {
    const std::optional<vd::PageList> list = vd::PageList::Parse(line.operands[1]);
    if (!list)
      return BadCommandLine(prog, "print", "'" + line.operands[1] +
                                               "' is no list of pages (such as 3, 2-5, 1,4 or 7-)");
    pages = *list;
  }
  const std::string codesFile = line.values.count("--json") != 0 ? line.values["--json"] : "";
  std::string fault;
  const std::optional<std::string> outName = OutputOf(line, {file, codesFile}, fault);
  if (!outName)
    return BadCommandLine(prog, "print", "the PDF would be written over " + line.values["-o"]);
  if (outName->empty() && isatty(STDOUT_FILENO))
    return BadCommandLine(prog, "print",
                          "standard output is a terminal: name the PDF file with -o");
  vt::WholeOutput out(*outName);

  const std::optional<vt::FileBytes> bytes = OpenInput(prog, file);
  if (!bytes) return 1;
  std::optional<vd::CodePairing> pairing;
  if (!codesFile.empty()) {
    pairing = ReadPairing(prog, codesFile);
    if (!pairing) return 1;
  }
  // A first pass counts the pages to print, for each form's "page k of n",
  // holding none of them.
  int total = 0;
  vd::SplitPages(
      *bytes,
      [&](int page, long, const std::vector<std::string>& lines) {
        if (!pages.has(page)) return;
        if (readsSheet) {
          try {
            vd::ReadPage(lines);
          } catch (const vd::SheetFault&) {
            return;
          }
        }
        ++total;
      },
      [](const vd::PageFault&) {});

  PageCodes codes(prog, file, codesFile, std::move(pairing), "printed");
  int faults = 0, count = 0, printed = 0;
  try {
    // Each page is drawn as it is read, and its part of the document
    // written: the document is never held whole, nor more than a page of
    // cards.
    vd::SheetsPdfWriter pdf(*paper, std::filesystem::path(file).filename().string(),
                            [&out](std::string_view part) { return out.write(part); });
    std::vector<vd::Card> onPage;
    std::vector<std::string> outlines;
    std::vector<int> numbers;
    const auto endCards = [&] {
      if (onPage.empty()) return;
      pdf.add(onPage, outlines, vd::CardPageLabel(numbers));
      onPage.clear();
      outlines.clear();
      numbers.clear();
    };
    vd::SplitPages(
        *bytes,
        [&](int page, long firstLine, const std::vector<std::string>& lines) {
          count = page;
          // Every page is looked at for its line, so that no line of a page
          // left out is told of as having none.
          std::optional<std::string> code;
          std::optional<vd::ReadSheet> sheet;
          try {
            sheet = vd::ReadPage(lines);
            code = codes.of(page, *sheet, pages.has(page));
          } catch (const vd::SheetFault& e) {
            if (pages.has(page)) {
              const vd::PageFault read = vd::FaultOfPage(page, firstLine, e.row, e.what());
              if (readsSheet) {
                // No form or card can be made of it: named, and left out.
                ++faults;
                std::fprintf(stderr, "%s: %s %s; not printed\n", prog.c_str(), file.c_str(),
                             read.message.c_str());
                return;
              }
              codes.unread(read);
            }
          }
          if (!pages.has(page)) return;
          vd::PageMarks marks;
          marks.label = std::to_string(page);
          if (sheet) marks.outline = vt::Utf8FromCp437(vt::CEW(sheet->character.traits.name.view()));
          if (marks.outline.empty()) marks.outline = "page " + std::to_string(page);
          ++printed;
          if (cards) {
            onPage.push_back(vd::MakeCard(
                *sheet,
                vd::CardSlot(paper->width, paper->height, static_cast<int>(onPage.size())),
                paper->width, paper->height, code));
            outlines.push_back(marks.outline);
            numbers.push_back(page);
            if (onPage.size() == vd::CARDSAPAGE) endCards();
          } else if (form)
            pdf.add(vd::MakeForm(*sheet, paper->width, paper->height, printed, total, code), marks);
          else
            pdf.add(lines, code, marks);
        },
        [&, report = PageFaults(prog, file, faults)](const vd::PageFault& torn) {
          count = std::max(count, torn.page);
          if (pages.has(torn.page)) report(torn);
        },
        FileNotes(prog, file));
    if (codes.unpaired() != 0) ++faults;
    if (pages.highestNamed() > count) {
      std::fprintf(stderr, "%s: print: %s has %d page%s: there is no page %d\n", prog.c_str(),
                   file.c_str(), count, count == 1 ? "" : "s", pages.highestNamed());
      return 1;
    }
    if (printed == 0) {
      std::fprintf(stderr, "%s: print: no page of %s to print\n", prog.c_str(), file.c_str());
      return 1;
    }
    endCards();
    pdf.finish();
  } catch (const std::runtime_error&) {
    // A write that failed is told as such, below.
    if (!out.failed()) throw;
  }
  out.commit();
  return faults == 0 ? 0 : 1;
}

// A file name for a character's export: its name with every run of
// characters that are not letters or digits (of ASCII, or any of UTF-8's
// beyond it) made one dash, never empty, never beginning with a dot, never
// a path; `taken` holds the names given already, and a name given again
// gets "-2", "-3"...
std::string ExportFileName(const std::string& name, long line, const std::string& extension,
                           std::set<std::string>& taken) {
  std::string base;
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) != 0 || u >= 0x80) {
      base += c;
    } else if (!base.empty() && base.back() != '-') {
      base += '-';
    }
    if (base.size() >= 64 && (u & 0xC0) != 0x80) break;
  }
  while (!base.empty() && base.back() == '-') base.pop_back();
  if (base.empty()) base = "character-" + std::to_string(line);
  std::string file = base + extension;
  for (int n = 2; !taken.insert(file).second; ++n) file = base + "-" + std::to_string(n) + extension;
  return file;
}

// vortel-data export: characters of a JSON Lines file as Markdown, as their
// form in HTML, or as journal entries for a virtual tabletop.
int Export(const std::string& prog, const std::vector<std::string>& args) {
  CommandLine line = ParseCommandLine(args, {"--as", "-o", "--paper"}, {});
  if (!line.fault.empty()) return BadCommandLine(prog, "export", line.fault);
  if (line.operands.empty() || line.operands.size() > 2)
    return BadCommandLine(prog, "export",
                          line.operands.empty() ? "no JSON Lines file named"
                                                : "more than a JSON Lines file and a list of lines");
  const auto as = line.values.find("--as");
  if (as == line.values.end())
    return BadCommandLine(prog, "export", "name the format with --as (markdown, html or foundry)");
  const std::string format = as->second;
  if (format != "markdown" && format != "html" && format != "foundry")
    return BadCommandLine(prog, "export",
                          "unknown format '" + format + "' (markdown, html or foundry)");
  const std::string extension = format == "markdown" ? ".md" : format == "html" ? ".html" : ".json";
  const std::optional<vd::Paper> paper = PaperOf(prog, "export", line);
  if (!paper) return 2;
  const std::string& file = line.operands[0];
  vd::PageList chosen;
  if (line.operands.size() == 2) {
    const std::optional<vd::PageList> list = vd::PageList::Parse(line.operands[1]);
    if (!list)
      return BadCommandLine(prog, "export", "'" + line.operands[1] +
                                                "' is no list of lines (such as 3, 2-5, 1,4 or 7-)");
    chosen = *list;
  }
  std::string fault;
  const std::optional<std::string> outName = OutputOf(line, {file}, fault);
  if (!outName) return BadCommandLine(prog, "export", fault);

  const std::optional<std::string> text = ReadInput(prog, file);
  if (!text) return 1;
  const std::vector<std::string_view> lines = vd::JsonLines(*text);
  struct Taken {
    long line;
    vd::LineCharacter character;
  };
  std::vector<Taken> taken;
  int faults = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const long number = static_cast<long>(i) + 1;
    if (!chosen.has(static_cast<int>(number))) continue;
    std::string why;
    std::optional<vd::LineCharacter> ch = vd::CharacterOfLine(lines[i], why);
    if (!ch) {
      ++faults;
      std::fprintf(stderr, "%s: %s line %ld: %s; not exported\n", prog.c_str(), file.c_str(),
                   number, why.c_str());
      continue;
    }
    taken.push_back({number, std::move(*ch)});
  }
  if (static_cast<std::size_t>(chosen.highestNamed()) > lines.size()) {
    std::fprintf(stderr, "%s: export: %s has %zu line%s: there is no line %d\n", prog.c_str(),
                 file.c_str(), lines.size(), lines.size() == 1 ? "" : "s", chosen.highestNamed());
    return 1;
  }
  if (taken.empty()) {
    std::fprintf(stderr, "%s: export: no character of %s to export\n", prog.c_str(), file.c_str());
    return 1;
  }
  const auto document = [&](const Taken& t) {
    const vd::ReadSheet& sheet = t.character.sheet;
    if (format == "html") {
      const vd::Form form = vd::MakeForm(sheet, paper->width, paper->height, 1, 1, t.character.code);
      return vd::FormsHtml({form}, form.name.empty() ? "VORTEL character" : form.name);
    }
    const vd::ExportSheet e = vd::ExportOf(sheet, t.character.code);
    return format == "markdown" ? vd::MarkdownOf(e) : vd::JournalEntryOf(e);
  };
  std::error_code ec;
  const bool folder = !outName->empty() && std::filesystem::is_directory(*outName, ec);
  if (taken.size() == 1 && !folder) {
    vt::WholeOutput out(*outName);
    out.write(document(taken.front()));
    out.commit();
    return faults == 0 ? 0 : 1;
  }
  if (outName->empty())
    return BadCommandLine(prog, "export",
                          std::to_string(taken.size()) +
                              " characters to export: name a folder for their files with -o");
  if (!folder && !std::filesystem::create_directory(*outName, ec)) {
    std::fprintf(stderr, "%s: export: cannot make the folder %s: %s\n", prog.c_str(),
                 outName->c_str(), ec ? ec.message().c_str() : "a file of that name is there");
    return 1;
  }
  // One file a character, each written whole before the next is begun.
  std::set<std::string> names;
  for (const Taken& t : taken) {
    const std::string target =
        (std::filesystem::path(*outName) /
         ExportFileName(vt::Utf8FromCp437(vt::CEW(t.character.sheet.character.traits.name.view())),
                        t.line, extension, names))
            .string();
    if (OverwritesInput(target, {file})) {
      std::fprintf(stderr, "%s: export: %s would be written over %s\n", prog.c_str(),
                   target.c_str(), file.c_str());
      return 1;
    }
    vt::WholeOutput out(target);
    out.write(document(t));
    out.commit();
  }
  return faults == 0 ? 0 : 1;
}

// vortel-data sheets --csv: the characters of a sheet file as a table.
int SheetsTable(const std::string& prog, const std::vector<std::string>& args) {
  const CommandLine line = ParseCommandLine(args, {"--json", "-o"}, {"--csv"});
  if (!line.fault.empty()) return BadCommandLine(prog, "sheets", line.fault);
  if (line.operands.size() != 1)
    return BadCommandLine(prog, "sheets", line.operands.empty() ? "no sheet file named"
                                                                : "more than one sheet file");
  const std::string& file = line.operands[0];
  const auto json = line.values.find("--json");
  std::string fault;
  const std::optional<std::string> outName =
      OutputOf(line, {file, json != line.values.end() ? json->second : ""}, fault);
  if (!outName) return BadCommandLine(prog, "sheets", fault);
  vt::WholeOutput out(*outName);
  const std::optional<vt::FileBytes> bytes = OpenInput(prog, file);
  if (!bytes) return 1;
  std::optional<vd::CodePairing> pairing;
  if (json != line.values.end()) {
    pairing = ReadPairing(prog, json->second);
    if (!pairing) return 1;
  }
  PageCodes codes(prog, file, json != line.values.end() ? json->second : "", std::move(pairing),
                  "listed");
  int faults = 0;
  out.write(vd::RosterHeader());
  vd::ReadSheets(
      *bytes,
      [&](int page, const vd::ReadSheet& sheet) {
        out.write(vd::RosterRow(sheet.character, codes.of(page, sheet, true)));
      },
      PageFaults(prog, file, faults), FileNotes(prog, file));
  if (codes.unpaired() != 0) ++faults;
  out.commit();
  return faults == 0 ? 0 : 1;
}

// vortel-data verify --table: the characters of a table's files made
// again, and each checked against the phrase.
int VerifyTable(const std::string& prog, const CommandLine& line) {
  vd::TableVerify asked;
  asked.rules.phrase = line.values.at("--table");
  if (const std::string why = vg::PhraseProblem(asked.rules.phrase); !why.empty())
    return BadCommandLine(prog, "verify", "the table's phrase given with --table " + why);
  if (const auto players = line.values.find("--players"); players != line.values.end()) {
    std::string problem;
    asked.rules.players = vd::ReadPlayers(players->second, problem);
    if (!asked.rules.players) return BadCommandLine(prog, "verify", problem);
  }
  if (const auto data = line.values.find("--data"); data != line.values.end()) {
    if (data->second.empty()) return BadCommandLine(prog, "verify", "--data names no folder");
    asked.dataFolder = data->second;
  }
  asked.rules.allowTyped = !line.flags.empty();
  if (line.operands.empty()) return BadCommandLine(prog, "verify", "no JSON Lines file named");
  // Each file is a JSON Lines file, but a last one that holds pages: the
  // sheet file of a single JSON Lines file.
  for (const std::string& f : line.operands) {
    int err = 0;
    const std::optional<std::string> bytes = vt::ReadWholeFile(f, &err);
    const bool lines = !bytes || bytes->find_first_not_of(" \t\r\n") == std::string::npos ||
                       (*bytes)[bytes->find_first_not_of(" \t\r\n")] == '{';
    if (lines && !asked.sheets) {
      asked.lineFiles.push_back(f);
    } else if (!asked.sheets && &f == &line.operands.back()) {
      asked.sheets = f;
    } else {
      return BadCommandLine(prog, "verify", "'" + f + "' holds no JSON Lines (a sheet file is "
                            "named last, after one JSON Lines file)");
    }
  }
  if (asked.sheets && asked.lineFiles.size() != 1)
    return BadCommandLine(prog, "verify", "a sheet file goes with one JSON Lines file");
  return vd::VerifyTableCommand(prog, asked);
}

// vortel-data table PHRASE --players LIST [--url BASE]: each player's
// command line and link.
int Table(const std::string& prog, const std::vector<std::string>& args) {
  const CommandLine line = ParseCommandLine(args, {"--players", "--url"}, {});
  if (!line.fault.empty()) return BadCommandLine(prog, "table", line.fault);
  if (line.operands.size() != 1)
    return BadCommandLine(prog, "table", line.operands.empty() ? "no phrase given"
                                                               : "more than one phrase given "
                                                                 "(quote a phrase of several words)");
  const std::string& phrase = line.operands[0];
  if (const std::string why = vg::PhraseProblem(phrase); !why.empty())
    return BadCommandLine(prog, "table", "the table's phrase " + why);
  const auto list = line.values.find("--players");
  if (list == line.values.end()) return BadCommandLine(prog, "table", "no --players given");
  std::string problem;
  const auto players = vd::ReadPlayers(list->second, problem);
  if (!players) return BadCommandLine(prog, "table", problem);
  const auto url = line.values.find("--url");
  const std::string base = url != line.values.end() ? url->second : "index.html";
  if (base.find_first_of(" \t\r\n") != std::string::npos || base.find('#') != std::string::npos)
    return BadCommandLine(prog, "table", "--url takes the page's address, with no blank or '#'");
  return vd::TableCommandLines(prog, phrase, *players, base);
}

// vortel-data verify: the characters of a JSON Lines file made again.
int Verify(const std::string& prog, const std::vector<std::string>& args) {
  const CommandLine line =
      ParseCommandLine(args, {"--data", "--table", "--players"}, {"--allow-typed"});
  if (!line.fault.empty()) return BadCommandLine(prog, "verify", line.fault);
  if (line.values.count("--table") != 0) return VerifyTable(prog, line);
  if (line.values.count("--players") != 0 || !line.flags.empty())
    return BadCommandLine(prog, "verify", "--players and --allow-typed go with --table");
  if (line.operands.empty() || line.operands.size() > 2)
    return BadCommandLine(prog, "verify",
                          line.operands.empty() ? "no JSON Lines file named"
                                                : "more than a JSON Lines file and a sheet file");
  vd::VerifyFiles files;
  if (const auto data = line.values.find("--data"); data != line.values.end()) {
    if (data->second.empty()) return BadCommandLine(prog, "verify", "--data names no folder");
    files.dataFolder = data->second;
  }
  files.lines = line.operands[0];
  if (line.operands.size() == 2) files.sheets = line.operands[1];
  return vd::VerifyCommand(prog, files);
}

// Whether an output file's name ends in ".pdf", in any case.
bool NamesPdf(const std::string& file) {
  std::string ext = std::filesystem::path(file).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".pdf";
}

// vortel-data roster: the party's tables from the players' JSON Lines
// files, as text or, for -o FILE.pdf, on one page of paper.
int Roster(const std::string& prog, const std::vector<std::string>& args) {
  CommandLine line =
      ParseCommandLine(args, {"--table", "--players", "--paper", "--data", "-o"}, {});
  if (!line.fault.empty()) return BadCommandLine(prog, "roster", line.fault);
  if (line.operands.empty()) return BadCommandLine(prog, "roster", "no JSON Lines file named");
  const auto table = line.values.find("--table");
  vd::TableRules rules;
  if (table != line.values.end()) {
    rules.phrase = table->second;
    if (rules.phrase.empty()) return BadCommandLine(prog, "roster", "--table names no phrase");
    if (const std::string why = vg::PhraseProblem(rules.phrase); !why.empty())
      return BadCommandLine(prog, "roster", "the table's phrase given with --table " + why);
  }
  if (const auto players = line.values.find("--players"); players != line.values.end()) {
    if (table == line.values.end())
      return BadCommandLine(prog, "roster", "--players goes with --table");
    std::string problem;
    rules.players = vd::ReadPlayers(players->second, problem);
    if (!rules.players) return BadCommandLine(prog, "roster", problem);
  }
  const auto data = line.values.find("--data");
  if (data != line.values.end() && data->second.empty())
    return BadCommandLine(prog, "roster", "--data names no folder");
  std::string fault;
  const std::optional<std::string> outName = OutputOf(line, line.operands, fault);
  if (!outName) return BadCommandLine(prog, "roster", fault);
  const bool pdf = NamesPdf(*outName);
  vd::Paper paper = vd::SystemPaper();
  if (const auto named = line.values.find("--paper"); named != line.values.end()) {
    if (!pdf)
      return BadCommandLine(prog, "roster", "--paper is for a PDF: name one with -o FILE.pdf");
    const std::optional<vd::Paper> p = vd::PaperNamed(named->second);
    if (!p)
      return BadCommandLine(prog, "roster", "unknown paper '" + named->second +
                                                "' (a4, letter or a name libpaper knows)");
    paper = *p;
  }
  vt::WholeOutput out(*outName);

  std::vector<vd::LinesFile> files;
  for (const std::string& name : line.operands) {
    std::optional<std::string> bytes = ReadInput(prog, name);
    if (!bytes) return 1;
    files.push_back({name, std::move(*bytes)});
  }
  const vd::Gathered gathered =
      vd::GatherParty(files, [&prog](bool warning, const std::string& message) {
        std::fprintf(stderr, "%s: %s%s\n", prog.c_str(), warning ? "warning: " : "",
                     message.c_str());
      });
  bool faults = gathered.refused > 0;
  std::vector<bool> hold(gathered.lines.size(), true);
  if (table != line.values.end()) {
    const std::optional<vd::DataToMakeWith> made =
        vd::LoadDataToMakeWith(prog, data != line.values.end() ? data->second : "");
    if (!made) return 1;
    hold = vd::HoldAtTable(files, gathered.lines, rules, *made->data, made->folder,
                           [&prog](const std::string& message) {
                             std::fprintf(stderr, "%s: %s\n", prog.c_str(), message.c_str());
                           });
    const auto unfair = std::count(hold.begin(), hold.end(), false);
    if (unfair > 0) {
      std::fprintf(stderr, "%s: roster: %ld of %zu character%s not fair under the table %s; "
                           "left out\n",
                   prog.c_str(), static_cast<long>(unfair), hold.size(),
                   hold.size() == 1 ? "" : "s", vg::MarkText(vg::PhraseMark(rules.phrase)).c_str());
      faults = true;
    }
  }
  std::vector<vd::PartyMember> party;
  for (std::size_t i = 0; i < gathered.lines.size(); ++i)
    if (hold[i]) party.push_back(gathered.lines[i].member);
  if (party.empty()) {
    std::fprintf(stderr, "%s: roster: no character to list\n", prog.c_str());
    return 1;
  }
  const std::vector<std::string> tables = vd::PartyTables(party);
  if (pdf) {
    std::string title = "Roster:";
    for (const std::string& name : line.operands)
      title += " " + std::filesystem::path(name).filename().string();
    out.write(vd::OnePagePdf(tables, paper, title));
  } else {
    for (const std::string& text : tables) out.write(text + "\n");
  }
  out.commit();
  return faults ? 1 : 0;
}

// vortel-data sheets [--json|--summary|--stats]: the characters of a sheet
// file, each as a line of JSON or of text, or what they add up to; 1 when
// a page did not read.
int Sheets(const std::string& prog, const std::vector<std::string>& args) {
  if (std::find(args.begin(), args.end(), "--csv") != args.end()) return SheetsTable(prog, args);
  const CommandLine line = ParseCommandLine(args, {"-o"}, {"--json", "--summary", "--stats"});
  if (!line.fault.empty()) return BadCommandLine(prog, "sheets", line.fault);
  if (line.flags.size() > 1)
    return BadCommandLine(prog, "sheets", "give one of --json, --summary and --stats");
  if (line.operands.size() != 1)
    return BadCommandLine(prog, "sheets", line.operands.empty() ? "no sheet file named"
                                                                : "more than one sheet file");
  const std::string& file = line.operands[0];
  const std::string form = line.flags.empty() ? "--json" : line.flags[0];
  std::string fault;
  const std::optional<std::string> outName = OutputOf(line, {file}, fault);
  if (!outName) return BadCommandLine(prog, "sheets", fault);
  vt::WholeOutput out(*outName);
  const std::optional<vt::FileBytes> bytes = OpenInput(prog, file);
  if (!bytes) return 1;
  int faults = 0;
  vd::SheetStats stats;
  vd::ReadSheets(
      *bytes,
      [&](int page, const vd::ReadSheet& sheet) {
        if (form == "--stats") {
          stats.add(sheet.character);
        } else if (form == "--summary") {
          out.write(vd::SheetSummary(page, sheet.character) + "\n");
        } else {
          vg::RunFacts facts;
          facts.date = sheet.date;
          out.write(vg::CharacterJsonLine(sheet.character, facts));
        }
      },
      PageFaults(prog, file, faults), FileNotes(prog, file));
  if (form == "--stats") out.write(stats.table());
  out.commit();
  return faults == 0 ? 0 : 1;
}

// vortel-data dump: one data file as text.
int Dump(const std::string& prog, const std::vector<std::string>& args) {
  const CommandLine line = ParseCommandLine(args, {"--as", "-o"}, {});
  if (!line.fault.empty()) return BadCommandLine(prog, "dump", line.fault);
  if (line.operands.size() != 1)
    return BadCommandLine(prog, "dump", line.operands.empty() ? "no data file named"
                                                              : "more than one data file");
  const std::string& file = line.operands[0];
  std::string fault;
  const std::optional<std::string> outName = OutputOf(line, {file}, fault);
  if (!outName) return BadCommandLine(prog, "dump", fault);
  vt::WholeOutput out(*outName);
  const auto as = line.values.find("--as");
  const bool names = as == line.values.end()
                         ? std::filesystem::path(file).filename() == "NAMES.DAT"
                         : as->second == "names";
  out.write(names ? vd::DumpNamesFile(file)
                  : as == line.values.end() ? vd::DumpFile(file) : vd::DumpFile(file, as->second));
  out.commit();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string prog = vt::BaseName(argc > 0 ? argv[0] : nullptr, "vortel-data");
  vt::SetProgramName(prog);
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (args.empty()) return Usage(prog);
  // A write past the file size limit, or into a pipe nobody reads any more,
  // fails as a write and is reported so, rather than ending the program.
  const vt::FileSizeSignalIgnored fileSizeSignal;
  std::signal(SIGPIPE, SIG_IGN);
  if (args[0] == "--help" || args[0] == "-h") return args.size() == 1 ? Help(prog) : Usage(prog);
  if (args[0] == "--version" || args[0] == "-V")
    return args.size() == 1 ? Version(prog) : Usage(prog);
  if (std::find(std::begin(kCommands), std::end(kCommands), args[0]) == std::end(kCommands))
    return UsageProblem(prog, args[0].starts_with("-")
                                  ? "unrecognized option '" + args[0] + "'"
                                  : "'" + args[0] + "' is not a command");
  try {
    const bool install = args.size() == 3 && args[0] == "build" && args[1] == "--install";
    if (args[0] == "build" && (args.size() == 2 || args.size() == 3)) {
      const std::string& source = install ? args[2] : args[1];
      std::string out = args.size() == 3 && !install ? args[2] : std::string();
      if (out.empty()) {
        out = vg::UserDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
        if (out.empty()) {
          std::fprintf(stderr, "%s: cannot tell where your data folder is: HOME is not set "
                               "(name an output folder)\n", prog.c_str());
          return 1;
        }
      }
      const vd::Sources src = vd::LoadSources(source);
      const std::vector<vd::SourceNames> names = vd::LoadNameSources(source);
      vd::CheckNameLanguages(names, src.languages);
      vd::NamedFiles files = vd::BuiltFiles(src);
      if (!names.empty()) files.emplace_back(std::string(vg::NAMESFILE), vd::NamesText(names));
      vd::CheckLoadable(files);
      vd::WriteFiles(files, out);
      if (args.size() == 2 || install) {
        std::printf("%s: the game data is in %s\n", prog.c_str(), out.c_str());
        if (!vt::FlushOutput(stdout)) return 1;
      }
      return 0;
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "dump") return Dump(prog, rest);
    if (args[0] == "print") return Print(prog, rest);
    if (args[0] == "export") return Export(prog, rest);
    if (args[0] == "sheets") return Sheets(prog, rest);
    if (args[0] == "verify") return Verify(prog, rest);
    if (args[0] == "table") return Table(prog, rest);
    if (args[0] == "roster") return Roster(prog, rest);
    if (args[0] == "check" && args.size() == 2) {
      vd::Findings found = vd::CheckFolder(args[1]);
      vd::CheckNames(args[1], found);
      for (const std::string& f : found.faults) std::printf("%s\n", f.c_str());
      for (const std::string& w : found.warnings) std::printf("warning: %s\n", w.c_str());
      if (!vt::FlushOutput(stdout)) return 1;
      std::fputs(vd::CheckSummary(prog, args[1], found).c_str(), stderr);
      return found.faults.empty() ? 0 : 1;
    }
  } catch (const std::exception& e) {
    // Faults of the sources, of the files and of the system alike.
    std::fprintf(stderr, "%s: %s\n", prog.c_str(), e.what());
    return 1;
  }
  return Usage(prog);
}

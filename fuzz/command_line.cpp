// The generator's command line: the input is the words after the program's
// name, cut at each NUL byte.  Read twice (getopt_long keeps state between
// calls and reorders the words), it must come out the same; what it keeps
// must be what the options allow, and a refusal must be one line.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "programs/command_line.h"

namespace {

// Counts the words after the program's name: the loop below runs while the list holds 64 or fewer,
// so it ends at 65 with the name, and input past that is dropped.
constexpr std::size_t kMostWords = 64;

// Aborts so that the fuzzer keeps the input as a crash; an exception or a return would not mark
// it.
[[noreturn]] void Finding(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
  std::abort();
}

vg::CommandLine Read(const std::vector<std::string>& words) {
  // getopt_long may reorder the argv pointers and wants writable strings, so each read gets its
  // own copies and `words` stays as it was for the second one.
  std::vector<std::string> copies = words;
  std::vector<char*> argv;
  for (std::string& w : copies) argv.push_back(w.data());
  // argv ends with a null pointer that argc leaves out, hence the size less one below.
  argv.push_back(nullptr);
  return vg::ReadCommandLine(static_cast<int>(argv.size() - 1), argv.data());
}

bool Same(const vg::CommandLine& a, const vg::CommandLine& b) {
  const vg::RunOptions& x = a.options;
  const vg::RunOptions& y = b.options;
  return a.action == b.action && a.problem == b.problem && x.seed == y.seed &&
         x.dataFolder == y.dataFolder && x.outputFile == y.outputFile &&
         x.jsonFile == y.jsonFile && x.batch == y.batch && x.replay == y.replay &&
         x.takeBack == y.takeBack && x.edition == y.edition && x.female == y.female &&
         x.frontier == y.frontier && x.careers == y.careers && x.age == y.age &&
         x.terms == y.terms && x.skills == y.skills && x.nation == y.nation &&
         x.party == y.party && x.uniqueNames == y.uniqueNames && x.player == y.player &&
         x.batchAnswers == y.batchAnswers;
}

// The same career names, in any case, blanks around them aside.
bool SameCareer(std::string_view a, std::string_view b) {
  auto folded = [](std::string_view t) {
    const std::size_t first = t.find_first_not_of(' ');
    std::string out;
    if (first == std::string_view::npos) return out;
    for (char c : t.substr(first, t.find_last_not_of(' ') - first + 1))
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
  };
  return folded(a) == folded(b);
}

void Check(const vg::CommandLine& cl) {
  using Action = vg::CommandLine::Action;
  if (cl.action == Action::UsageError) {
    if (cl.problem.empty() || cl.problem.find('\n') != std::string::npos)
      Finding("a refusal that is not one line", cl.problem);
    const std::string text = vg::UsageErrorText("vortelgen", cl.problem);
    if (text.find(cl.problem) == std::string::npos) Finding("the usage text lost", cl.problem);
    return;
  }
  if (!cl.problem.empty()) Finding("a problem without a refusal", cl.problem);
  if (cl.action != Action::Run) return;
  const vg::RunOptions& o = cl.options;
  if (o.edition != 1 && o.edition != 2) Finding("an edition", std::to_string(o.edition));
  // --party alone is a batch of its size.
  if (o.batchAnswers && !o.batch && !o.party) Finding("batch answers without a batch", "");
  if (o.batch && (*o.batch < 1 || *o.batch > 1000000000000LL))
    Finding("a batch count", std::to_string(*o.batch));
  if (o.party && (*o.party < 1 || *o.party > 1000000))
    Finding("a party size", std::to_string(*o.party));
  if (o.replay && (o.batch || o.party || o.seed)) Finding("a replay with a batch or a seed", "");
  if (o.takeBack && !o.replay) Finding("a take-back without a replay", "");
  for (std::size_t i = 0; i < o.careers.size(); ++i) {
    const auto& [name, weight] = o.careers[i];
    if (name.empty() || weight < 0 || weight > 1000000)
      Finding("a career weight", name + ":" + std::to_string(weight));
    for (std::size_t j = 0; j < i; ++j)
      if (SameCareer(name, o.careers[j].first)) Finding("a career named twice", name);
  }
  for (const auto* range : {&o.age, &o.terms})
    if (*range && (*range)->first > (*range)->second)
      Finding("a range backwards", std::to_string((*range)->first) + "-" +
                                       std::to_string((*range)->second));
  if (o.player.size() > 26) Finding("a player name too long", o.player);
  for (char c : o.player)
    if (c < 32 || c > 125) Finding("a player name with a character not typeable", o.player);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> words = {"vortelgen"};
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  // Empty words are kept: "a", NUL, NUL, "b" gives "a", "" and "b", and a closing NUL adds a last
  // "" because `at` may equal the size. Empty input adds no word.
  for (std::size_t at = 0; !in.empty() && at <= in.size() && words.size() <= kMostWords;) {
    std::size_t end = in.find('\0', at);
    if (end == std::string_view::npos) end = in.size();
    words.emplace_back(in.substr(at, end - at));
    at = end + 1;
  }
  const vg::CommandLine first = Read(words);
  Check(first);
  if (!Same(first, Read(words))) Finding("read twice, the command line differs", std::string(in));
  return 0;
}

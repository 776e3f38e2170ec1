// The manual pages and the programs' own usage texts name the same options
// and commands, so that neither is left behind when the other changes.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "common/entry_record.h"
#include "editing/entry_form.h"
#include "launcher/options.h"
#include "launcher/test_files.h"

namespace {

using Names = std::set<std::string>;

std::string manual(const std::string& name) {
  return launcher_test::readFile(std::string(MORVEL_SOURCE_DIR) + "/assets/man/" + name);
}

// The lines of one section (.Sh NAME up to the next .Sh).
std::string section(const std::string& page, const std::string& name) {
  size_t start = page.find("\n.Sh " + name + "\n");
  if (start == std::string::npos) return {};
  size_t end = page.find("\n.Sh ", start + 1);
  return page.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Every word after Fl on the section's .It lines, as typed: "\-home=" is --home.
Names listedOptions(const std::string& text) {
  Names names;
  std::istringstream lines(text);
  std::string line;
  const std::regex flag(R"(Fl ((?:\\-)?[a-z][a-z\\-]*))");
  while (std::getline(lines, line)) {
    if (line.rfind(".It ", 0) != 0) continue;
    for (std::sregex_iterator m(line.begin(), line.end(), flag), end; m != end; ++m) {
      std::string word = (*m)[1];
      names.insert("-" + std::regex_replace(word, std::regex(R"(\\-)"), "-"));
    }
  }
  return names;
}

Names listed(const std::string& text, const std::string& macro) {
  Names names;
  const std::regex item("\\n\\.It " + macro + " ([A-Za-z_]+)");
  for (std::sregex_iterator m(text.begin(), text.end(), item), end; m != end; ++m) {
    names.insert((*m)[1]);
  }
  return names;
}

Names matches(const std::string& text, const std::string& pattern) {
  Names names;
  const std::regex r(pattern);
  for (std::sregex_iterator m(text.begin(), text.end(), r), end; m != end; ++m) {
    names.insert((*m)[1]);
  }
  return names;
}

TEST(Manual, ListsExactlyTheOptionsOfHelp) {
  const Names help = matches(launcher::kUsage, R"((?:^|[\s\[|])(--?[a-z][a-z-]*))");
  ASSERT_FALSE(help.empty());
  EXPECT_EQ(listedOptions(section(manual("morvel.1"), "OPTIONS")), help);
}

TEST(Manual, DescribesTheVariablesOfHelpAndNoOthers) {
  Names documented;
  for (const std::string& v : listed(section(manual("morvel.1"), "ENVIRONMENT"), "Ev")) {
    if (v.rfind("MORVEL_", 0) == 0) documented.insert(v);
  }
  ASSERT_FALSE(documented.empty());
  EXPECT_EQ(matches(launcher::kUsage, R"((MORVEL_[A-Z_]+))"), documented);
}

TEST(Manual, ResourceToolListsTheCommandsOfItsUsage) {
  FILE* p = popen((std::string(MORVEL_DIST_DIR) + "/morvel-resources 2>&1").c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string usage;
  char buffer[256];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, p)) usage.append(buffer, n);
  pclose(p);
  const Names commands = matches(usage, R"(morvel-resources ([a-z]+))");
  ASSERT_FALSE(commands.empty()) << usage;
  EXPECT_EQ(listed(section(manual("morvel-resources.1"), "COMMANDS"), "Cm"), commands);
}

// The File Name's two limits, the entry's and the form's, read the same in
// the user's manual that F8 shows and in the manual page.
TEST(Manual, FileNameLimitsAgreeWithTheEntryAndTheForm) {
  const std::string whole = std::to_string(decltype(MenuEntry::fileName)::capacity);
  const std::string edited = std::to_string(editing::fieldWidths[2]);
  std::string doc =
      launcher_test::readFile(std::string(MORVEL_SOURCE_DIR) + "/assets/doc/MORVEL.DOC.txt");
  // The user's manual is wrapped: its words, one blank apart.
  doc = std::regex_replace(doc, std::regex(R"(\s+)"), " ");
  EXPECT_NE(doc.find("up to " + edited + " characters; an entry imported as text may hold " +
                     whole + ", of which the form edits the first " + edited),
            std::string::npos);
  const std::string page = std::regex_replace(manual("morvel.1"), std::regex(R"(\s+)"), " ");
  EXPECT_NE(
      page.find("the file (" + whole + ", of which the entry form edits the first " + edited + ")"),
      std::string::npos);
  EXPECT_NE(page.find("longer than the " + edited + " characters the entry form edits"),
            std::string::npos);
}

}  // namespace

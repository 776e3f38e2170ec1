// Hostile texts: automation scripts, MORVEL_PC option strings and the entry
// text of `morvel entries import`, mutated from the corpus and fed to the
// real parsers. Each must answer with its result or a message, and what it
// accepts must hold up: an accepted entry text exports and imports back to
// the same entries, accepted options give an image whose configuration is
// what was parsed.
#include <gtest/gtest.h>

#include "fuzz/mutator.h"
#include "launcher/entry_text.h"
#include "platform/host/headless/script_runner.h"
#include "platform/image/pc_image.h"

namespace {

bool sameSignificantBytes(const data::EntryTable& a, const data::EntryTable& b) {
  for (uint8_t r = 1; r <= 84; ++r) {
    if (a[r].menuName.length != b[r].menuName.length ||
        a[r].menuName.view() != b[r].menuName.view() ||
        a[r].fileName.length != b[r].fileName.length ||
        a[r].fileName.view() != b[r].fileName.view() ||
        a[r].parameter.length != b[r].parameter.length ||
        a[r].parameter.view() != b[r].parameter.view())
      return false;
  }
  return true;
}

// The first record that differs, and the text that led to it.
std::string firstDifference(const data::EntryTable& a, const data::EntryTable& b,
                            const std::string& text) {
  for (uint8_t r = 1; r <= 84; ++r) {
    data::EntryTable one{}, two{};
    one[r] = a[r];
    two[r] = b[r];
    if (!sameSignificantBytes(one, two)) {
      data::EntryTable only{};
      only[r] = a[r];
      std::string line = launcher::exportEntries(only);
      line = line.substr(line.find(launcher::slotName(r)));
      auto hex = [](const data::MenuEntry& e) {
        std::string out;
        char buf[4];
        for (std::string_view v : {e.menuName.view(), e.fileName.view(), e.parameter.view()}) {
          for (unsigned char c : v) {
            std::snprintf(buf, sizeof buf, "%02X ", c);
            out += buf;
          }
          out += "| ";
        }
        return out;
      };
      return ": " + launcher::slotName(r) + " is " + hex(a[r]) + "\nthen " + hex(b[r]) +
             "\nexports as " + line.substr(0, line.find('\n')) + "\nfrom the text:\n" +
             text.substr(0, 2000);
    }
  }
  return "";
}

TEST(FuzzText, ScriptsParseOrSayWhichLine) {
  const auto files = fuzz::corpus("script");
  for (const auto& f : files) {
    platform::ScriptRunner runner;
    std::string error;
    ASSERT_TRUE(runner.parseText(fuzz::text(f), "seed", error)) << error;
  }
  fuzz::Mutator m(11);
  for (int i = 0; i < fuzz::iterations(10000); ++i) {
    const std::string script = fuzz::text(m.next(files, 16384));
    platform::ScriptRunner runner;
    std::string error;
    if (runner.parseText(script, "s.txt", error)) {
      for (size_t n = 0; n < runner.sectionCount() + 1; ++n) runner.selectSection(n);
    } else {
      ASSERT_EQ(error.rfind("s.txt line ", 0), 0u) << i << ": " << error;
      ASSERT_LT(error.size(), 400u) << i << ": the message quotes too much";
    }
  }
}

TEST(FuzzText, PcOptionsParseOrSayWhatIsWrong) {
  const auto files = fuzz::corpus("pc-options");
  fuzz::Mutator m(12);
  for (int i = 0; i < fuzz::iterations(10000); ++i) {
    // From the environment: a C string, so it ends at the first NUL.
    std::string options = fuzz::text(m.next(files, 1024));
    options = options.substr(0, options.find('\0'));
    platform::PcConfig config;
    std::string error;
    if (!platform::parsePcConfig(options, config, error)) {
      ASSERT_EQ(error.rfind("MORVEL_PC: ", 0), 0u) << i << ": " << error;
      continue;
    }
    const auto image = platform::PcImage::anonymous(config);
    const platform::PcConfig back = image->config();
    ASSERT_EQ(int(back.adapter), int(config.adapter)) << i << ": " << options;
    ASSERT_EQ(back.mouse, config.mouse) << i;
    ASSERT_EQ(back.disks, config.disks) << i;
    for (int d = 0; d < 26; ++d)
      ASSERT_EQ(back.driveRoot[d], config.driveRoot[d]) << i << ": " << options;
  }
}

TEST(FuzzText, ImportedEntriesExportAndImportBackTheSame) {
  const auto files = fuzz::corpus("import");
  for (const auto& f : files) {
    data::EntryTable table{};
    std::string error;
    ASSERT_TRUE(launcher::importEntries(fuzz::text(f), table, error)) << error;
  }
  fuzz::Mutator m(13);
  for (int i = 0; i < fuzz::iterations(5000); ++i) {
    const std::string text = fuzz::text(m.next(files, 65536));
    // UTF-8 and the data file's own bytes (--raw) by turns.
    const auto form = i % 2 ? launcher::TextForm::Raw : launcher::TextForm::Utf8;
    data::EntryTable table{};
    std::string error;
    if (!launcher::importEntries(text, table, error, form)) {
      ASSERT_EQ(error.rfind("line ", 0), 0u) << i << ": " << error;
      ASSERT_LT(error.size(), 400u) << i << ": the message quotes too much";
      continue;
    }
    data::EntryTable back{};
    ASSERT_TRUE(launcher::importEntries(launcher::exportEntries(table, form), back, error, form))
        << i << ": " << error;
    ASSERT_TRUE(sameSignificantBytes(table, back)) << i << firstDifference(table, back, text);
  }
}

}  // namespace

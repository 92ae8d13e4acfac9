/*
 * Checks how settings pass between a Settings value and key=value text: the exact output, a full
 * round trip, the reading of damaged text and the omission of values that cannot be written. The
 * parser takes an optional ReadReport that collects the numbers of skipped lines; with or without
 * it a usable value comes back. The last test covers the form chosen for a single run, where a
 * given name can override the stored one.
 */
#include "app/settings.h"

#include <gtest/gtest.h>

namespace app {
namespace {

Settings sample() {
  Settings s;
  s.form = FormKind::sepa;
  s.bank_code_file = "/home/erika/blz_2026_03.txt";
  s.offsets["lpt1"] = {1.5, -0.5};
  s.offsets["Buero-Laser"] = {0, 12.3};
  s.girocode_on_receipt = true;
  s.print_target = "cups:Buero-Laser";
  s.sepa_on_a4 = false;
  return s;
}

TEST(Settings, AreWrittenAsKeyValueLinesAndReadBack) {
  const std::string file = format_settings(sample());
  // The offsets come out in map order, so Buero-Laser precedes lpt1 although sample() inserts it
  // second: 'B' sorts before 'l'. A zero is written as 0.0, not dropped.
  EXPECT_EQ(file,
            "; UEBER: Einstellungen\r\n"
            "form=sepa\r\n"
            "bank_code_file=/home/erika/blz_2026_03.txt\r\n"
            "offset.Buero-Laser.x=0.0\r\n"
            "offset.Buero-Laser.y=12.3\r\n"
            "offset.lpt1.x=1.5\r\n"
            "offset.lpt1.y=-0.5\r\n"
            "girocode=yes\r\n"
            "print_target=cups:Buero-Laser\r\n"
            "sepa_sheet=form\r\n");
  bank::ReadReport report;
  EXPECT_EQ(parse_settings(file, &report), sample());
  EXPECT_TRUE(report.complete());
  EXPECT_EQ(parse_settings(""), Settings{});
}

// A file edited by hand, or by a newer version: what can be read is taken,
// unknown keys survive a save, and the rest is reported and left out.
TEST(Settings, WhatCanBeReadIsKeptAndTheNextSaveIsSound) {
  const std::string file =
      "# von Hand\n"
      "  form = sepa \n"
      "offset.lpt1.y = -2,5\n"        // the German decimal comma
      "girocode=ja\n"
      "preview.zoom=2\r\n"            // a key of a newer version
      "form=quer\n"                   // no such form
      "offset.lpt1.x=60\n"            // too far
      "offset.lpt 1.x=1\n"            // no such target name
      "offset.lpt1.z=1\n"
      "offset.lpt1.x=1.25\n"          // finer than a tenth
      "girocode=vielleicht\n"
      "kein Wert\n"
      "=leer\n";
  bank::ReadReport report;
  const Settings s = parse_settings(file, &report);
  EXPECT_EQ(report.skipped_lines, (std::vector<std::size_t>{6, 7, 8, 9, 10, 11, 12, 13}));
  EXPECT_EQ(s.form, FormKind::sepa);
  // x stays 0 because 60 and 1.25 are both refused.
  EXPECT_EQ(s.offsets.at("lpt1"), (PrintOffset{0, -2.5}));
  EXPECT_TRUE(s.girocode_on_receipt);
  EXPECT_EQ(s.other, (std::vector<std::pair<std::string, std::string>>{{"preview.zoom", "2"}}));

  bank::ReadReport again;
  const std::string saved = format_settings(s);
  EXPECT_NE(saved.find("preview.zoom=2\r\n"), std::string::npos);
  EXPECT_EQ(parse_settings(saved, &again), s);
  EXPECT_TRUE(again.complete());
}

TEST(Settings, WhatCannotBeWrittenIsLeftOut) {
  Settings s;
  // Written as it stands, the line break would begin a new line form=sepa and change the form on
  // reading.
  s.bank_code_file = "/tmp/a\r\nform=sepa";
  s.offsets["lpt1"] = {99, 1};
  s.offsets["bad name"] = {1, 1};
  s.other = {{"x\ny", "1"}, {"form", "sepa"}, {"ok", "a\rb"}};
  const Settings read = parse_settings(format_settings(s));
  EXPECT_EQ(read.form, FormKind::original);
  EXPECT_EQ(read.bank_code_file, "");
  // The two axes are judged separately: x=99 is dropped and y=1 survives.
  EXPECT_EQ(read.offsets, (std::map<std::string, PrintOffset>{{"lpt1", {0, 1}}}));
  EXPECT_TRUE(read.other.empty());
}

TEST(Settings, TheEnvironmentChoosesTheFormForOneRun) {
  Settings sepa;
  sepa.form = FormKind::sepa;
  EXPECT_EQ(form_for_run(sepa, nullptr), FormKind::sepa);
  EXPECT_EQ(form_for_run(sepa, "original"), FormKind::original);
  EXPECT_EQ(form_for_run(Settings{}, "sepa"), FormKind::sepa);
  EXPECT_EQ(form_for_run(sepa, "SEPA-Formular"), FormKind::sepa);
}

}  // namespace
}  // namespace app

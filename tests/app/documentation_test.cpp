// SPDX-License-Identifier: MIT
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "main_form_fixture.h"
#include "toolkit/caption.h"

namespace {

using DocumentationTest = MainFormTest;

std::string ReadSourceFile(const std::string& relativePath) {
  std::ifstream in(std::string(QUANTORA_SOURCE_DIR) + "/" + relativePath);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The access keys the main form answers in its current layout, as "Alt+X".
std::set<std::string> AccessKeys(const mainform::DisplayForm& form) {
  std::set<std::string> keys;
  for (const std::string* caption :
       {&form.lblHeading.caption, &form.cmdPrint.caption, &form.cmdMore.caption,
        &form.cmdClear.caption, &form.cmdAbout.caption, &form.cmdExit.caption}) {
    const char32_t key = tk::ParseCaption(*caption).accessKey;
    keys.insert(std::string("Alt+") + static_cast<char>(key - U'a' + U'A'));
  }
  return keys;
}

// Every key of both layouts is named in the README and in the manual page.
TEST_F(DocumentationTest, TheAccessKeysOfBothLayoutsAreDocumented) {
  const std::string readme = ReadSourceFile("README.md");
  const std::string manual = ReadSourceFile("docs/quantora.1");
  ASSERT_FALSE(readme.empty());
  ASSERT_FALSE(manual.empty());
  std::set<std::string> keys;
  for (const std::int16_t lines : {25, 43}) {
    Start(lines);
    keys.merge(AccessKeys(*form_));
  }
  EXPECT_EQ(keys,
            (std::set<std::string>{"Alt+A", "Alt+C", "Alt+E", "Alt+L", "Alt+M", "Alt+P", "Alt+X"}));
  for (const std::string& key : keys) {
    SCOPED_TRACE(key);
    EXPECT_NE(readme.find(key), std::string::npos);
    EXPECT_NE(manual.find(".B " + key + "\n"), std::string::npos);
  }
}

}  // namespace

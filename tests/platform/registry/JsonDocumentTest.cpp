/*
 * Parses JSON text into a document and checks two things: the line number kept for each value, and
 * the message and line given when text is refused. The first test walks one valid text that spans
 * five lines. The second runs a table of faulty texts, each with a new document, and expects a
 * null root after each failure.
 */
#include "platform/registry/loader/JsonDocument.h"

#include <gtest/gtest.h>

using platform::JsonDocument;

namespace {

TEST(JsonDocumentTest, KnowsTheLineOfEveryValue) {
    JsonDocument doc;
    ASSERT_TRUE(doc.parse(
        "\xEF\xBB\xBF{\"a\": [\n  1,\n  {\"b\":\n    \"x\\u00e9\\ud83d\\ude00\"}],\n \"c\": 12345678901234567890}"));
    const auto& root = doc.root();
    EXPECT_EQ(doc.lineOf(root), 1);
    EXPECT_EQ(doc.lineOf(root["a"]), 1);
    EXPECT_EQ(doc.lineOf(root["a"][0]), 2);
    EXPECT_EQ(doc.lineOf(root["a"][1]), 3);
    EXPECT_EQ(doc.lineOf(root["a"][1]["b"]), 4);
    EXPECT_EQ(root["a"][1]["b"], "x\xC3\xA9\xF0\x9F\x98\x80");
    // Past 64 bits an integer is kept as a floating value.
    EXPECT_TRUE(root["c"].is_number_float());
    EXPECT_EQ(doc.lineOf(root["c"]), 5);
    nlohmann::json other = 1;
    // A value that is not part of this document has no line, which is reported as 0.
    EXPECT_EQ(doc.lineOf(other), 0);
}

TEST(JsonDocumentTest, RefusesBadTextWithTheLineOfTheFault) {
    struct Case {
        std::string text;
        int line;
        std::string message;
    };
    const std::vector<Case> cases = {
        {std::string(500, '[') + std::string(500, ']'), 1, "nesting deeper than 100 levels"},
        {"[\n1e999]", 2, "number out of range"},
        {"[\n\"ab\xC3\"]", 2, "invalid UTF-8"},
        {"[\"\xED\xA0\x80\"]", 1, "invalid UTF-8"},  // an encoded surrogate
        {"[\"\xC0\xAF\"]", 1, "invalid UTF-8"},      // overlong
        {"[\"\\ud800\"]", 1, "lone high surrogate"},
        {"{\"a\": \"unterminated", 1, "end of file in a string"},
        {"{\"a\": 1,\n\"a\": 2}", 2, "duplicate member \"a\""},
        {"[01]", 1, "may not start with 0"},
        {"[1,\n]", 2, "expected a value"},
        {"{} x", 1, "after the end of the document"},
        {"", 1, "expected a value"},
        {"[\"a\tb\"]", 1, "control character"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        JsonDocument doc;
        ASSERT_FALSE(doc.parse(c.text));
        EXPECT_EQ(doc.errorLine(), c.line);
        EXPECT_NE(doc.error().find(c.message), std::string::npos) << doc.error();
        EXPECT_TRUE(doc.root().is_null());
    }
}

}  // namespace

/*
 * Checks the JSON helpers: reads that fall back on a missing or unfit value, lookups by dotted
 * path, decoding that reports failure as an empty optional, and dumping of text that is not valid
 * UTF-8. The lookup tests share one constant document, so none depends on another's order. The
 * decoding tests build their own texts, and the last one tries the nesting bound from both sides.
 */
#include "engine/util/json.hpp"

#include <gtest/gtest.h>

#include <cstdint>

using engine::jsonAs;
using engine::jsonGet;
using engine::jsonPath;
using engine::parseJson;
using nlohmann::json;

namespace {

const json kDoc = json::parse(R"({
  "int": 6, "neg": -3, "big": 5000000000, "float": 2.5, "whole": 12.0,
  "text": "hello", "emptyText": "", "yes": true, "nothing": null,
  "list": [1, 2, 3], "mixed": [1, "two"], "obj": {"a": {"b": {"c": 42}}},
  "apps": [{"id": "x"}, {"id": "y"}]
})");

TEST(JsonGet, IntegersTakeOnlyNumbersThatFit) {
  struct Case {
    const char* key;
    int expected;
  } cases[] = {
      {"int", 6},    {"neg", -3}, {"whole", 12},  // an integral float is a number like any other
      {"big", -1},                                // does not fit an int
      {"float", -1},                              // 2.5 is not an integer
      {"text", -1},  {"yes", -1}, {"nothing", -1}, {"list", -1}, {"obj", -1}, {"missing", -1},
  };
  // No value in the document is -1, so that result can only be the fallback.
  for (const auto& c : cases) EXPECT_EQ(jsonGet(kDoc, c.key, -1), c.expected) << c.key;
  EXPECT_EQ(jsonGet<std::int64_t>(kDoc, "big", 0), 5000000000);
  // The requested type sets the range: -3 does not fit an unsigned, so the fallback comes back and
  // not a wrapped number.
  EXPECT_EQ(jsonGet<unsigned>(kDoc, "neg", 7u), 7u);
  EXPECT_EQ(jsonGet<std::uint8_t>(kDoc, "int", 0), 6);
}

TEST(JsonGet, OtherTypesAreStrict) {
  EXPECT_EQ(jsonGet(kDoc, "text", "fallback"), "hello");
  EXPECT_EQ(jsonGet(kDoc, "emptyText", "fallback"), "");
  EXPECT_EQ(jsonGet(kDoc, "int", "fallback"), "fallback");  // a number is not text
  EXPECT_EQ(jsonGet(kDoc, "yes", false), true);
  EXPECT_EQ(jsonGet(kDoc, "int", false), false);  // 6 is not a boolean
  // The fallback is true here, so text read as false would show.
  EXPECT_EQ(jsonGet(kDoc, "text", true), true);
  EXPECT_DOUBLE_EQ(jsonGet(kDoc, "float", 0.0), 2.5);
  EXPECT_DOUBLE_EQ(jsonGet(kDoc, "int", 0.0), 6.0);
  EXPECT_DOUBLE_EQ(jsonGet(kDoc, "text", 1.5), 1.5);
  EXPECT_EQ(jsonGet(kDoc, "list", std::vector<int>{}), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(jsonGet(kDoc, "mixed", std::vector<int>{9}), (std::vector<int>{9}));  // one bad element spoils it
  // A null has size 0, so size 1 proves that the stored object came back and not the fallback.
  EXPECT_EQ(jsonGet(kDoc, "obj", json()).size(), 1u);
}

TEST(JsonGet, NonObjectsNeverThrow) {
  for (const json& notObject : {json(), json(3), json("x"), json::array({1, 2})}) {
    EXPECT_EQ(jsonGet(notObject, "int", 5), 5);
    EXPECT_EQ(jsonGet(notObject, "text", "d"), "d");
    EXPECT_EQ(engine::jsonFind(notObject, "int"), nullptr);
  }
}

TEST(JsonPath, FollowsObjectsAndArrayIndexes) {
  ASSERT_NE(jsonPath(kDoc, "obj.a.b.c"), nullptr);
  EXPECT_EQ(*jsonPath(kDoc, "obj.a.b.c"), 42);
  // The empty path names the root itself; comparing addresses shows that it is no copy.
  EXPECT_EQ(jsonPath(kDoc, ""), &kDoc);
  EXPECT_EQ(engine::jsonPathGet(kDoc, "apps.1.id", ""), "y");
  EXPECT_EQ(engine::jsonPathGet(kDoc, "obj.a.b.c", 0), 42);
  // These fail in different ways: an unknown key, a step into a number or text, index 2 in a list
  // of two, a word used as an index, and empty segments between or after dots.
  for (const char* missing : {"obj.a.x", "obj.a.b.c.d", "apps.2.id", "apps.x", "text.a", "obj..a", "obj.a.", "int.0"})
    EXPECT_EQ(jsonPath(kDoc, missing), nullptr) << missing;
  EXPECT_EQ(engine::jsonPathGet(kDoc, "obj.a", 7), 7);  // found, wrong type
}

TEST(ParseJson, GivesNulloptForAnythingThatDoesNotDecode) {
  EXPECT_TRUE(parseJson(R"({"a":1})").has_value());
  EXPECT_TRUE(parseJson("[]").has_value());
  EXPECT_TRUE(parseJson("3").has_value());
  for (const char* bad : {"", "{", R"({"a":1)", "{'a':1}", "nul", "{\"a\":1}garbage", "\xff\xfe"})
    EXPECT_FALSE(parseJson(bad).has_value()) << bad;
  EXPECT_FALSE(engine::parseJsonObject("[1,2]").has_value());
  EXPECT_TRUE(engine::parseJsonObject("{}").has_value());
}

TEST(DumpJson, InvalidUtf8IsReplacedNotThrown) {
  // The byte 0xff never occurs in UTF-8, and nlohmann's dump throws on it under its default error
  // handler.
  json j = {{"name", std::string("bad\xff")}};
  std::string text;
  EXPECT_NO_THROW(text = engine::dumpJson(j));
  EXPECT_TRUE(parseJson(text).has_value());
  EXPECT_NE(engine::dumpJson(json{{"a", 1}}, 2).find('\n'), std::string::npos);
}

}  // namespace

static std::string nested(int depth, char open, char close, const std::string& inner = "1") {
  return std::string(static_cast<std::size_t>(depth), open) + inner +
         std::string(static_cast<std::size_t>(depth), close);
}

TEST(ParseJson, RefusesNestingBeyondTheBoundAtAnyDepth) {
  struct Case {
    int depth;
    char open, close;
    bool decodes;
  } cases[] = {
      {1, '[', ']', true},
      {engine::kMaxJsonDepth, '[', ']', true},
      {engine::kMaxJsonDepth + 1, '[', ']', false},
      // Deep enough to overflow the stack of any recursive copy or dump.
      {100000, '[', ']', false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.depth);
    EXPECT_EQ(parseJson(nested(c.depth, c.open, c.close)).has_value(), c.decodes);
  }
  // Objects count as arrays do, also when mixed.
  std::string objects;
  for (int i = 0; i < engine::kMaxJsonDepth + 1; ++i) objects += i % 2 ? "[" : R"({"a":)";
  objects += "1";
  // Closes in reverse order, so that each closer has the parity of its opener: odd levels are
  // arrays, even ones objects.
  for (int i = engine::kMaxJsonDepth; i >= 0; --i) objects += i % 2 ? "]" : "}";
  // The text is well formed, so the refusal below can only come from its depth.
  ASSERT_TRUE(json::accept(objects));
  EXPECT_FALSE(parseJson(objects));
  EXPECT_FALSE(engine::parseJsonObject(R"({"apps":)" + nested(60000, '[', ']') + "}"));
  // A wide but shallow text is fine.
  std::string wide = "[";
  // Each inner array closes before the next opens, so the depth stays at 2 however many there are.
  for (int i = 0; i < 20000; ++i) wide += (i ? ",[1]" : "[1]");
  EXPECT_TRUE(parseJson(wide + "]"));
}

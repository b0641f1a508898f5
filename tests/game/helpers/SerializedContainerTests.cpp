/*
 * Tests the list and array wrappers that turn game data into JSON text. The list tests save
 * through Prefs into a key-value store in a temporary directory, compare the stored text exactly,
 * then reopen the store and load, as a relaunch would. Unreadable values must load as an empty
 * list, log one line and stay in the store untouched. The array tests need no store and cover
 * element access, the text form and conversion from and to JSON.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Prefs.h"
#include "engine/store/SaveFileRows.h"
#include "game/helpers/SerializedArray.h"
#include "game/helpers/SerializedList.h"
#include "support/SaveUnitRecord.h"

using engine::KeyValueStore;
using engine::Prefs;
using Korvel::Helpers::SerializedArray;
using Korvel::Helpers::SerializedList;

namespace {

using testing_support::SaveUnit;

class SerializedListTest : public ::testing::Test {
 protected:
  void SetUp() override { Reopen(); }
  // Prefs is static and would otherwise keep a pointer to the store that dies with this fixture.
  void TearDown() override { Prefs::Unbind(); }
  void Reopen() {
    // The order matters. Prefs lets go of the store before it is destroyed, and the old store is
    // destroyed before the new one opens the same file; assigning the new one directly would have
    // both open at once.
    Prefs::Unbind();
    store.reset();
    store = std::make_unique<KeyValueStore>(dir / "save.db");
    Prefs::Bind(store.get());
  }
  // The text as it sits in the file.
  std::string StoredText(const std::string& key) const { return fistline_test::ReadRows(dir / "save.db").at(key).text; }

  // Declared before the store so that it is destroyed after it, once the store no longer uses a
  // file inside.
  fistline_test::TempDir dir;
  std::unique_ptr<KeyValueStore> store;
};

TEST_F(SerializedListTest, IntListsAreSavedInTheExactTextAndLoadBackAfterRelaunch) {
  struct Case {
    std::vector<int> items;
    const char* text;
  };
  const Case cases[] = {
      {{3, -1, 7}, R"({"list":[3,-1,7]})"},
      {{-1, -1, -1}, R"({"list":[-1,-1,-1]})"},
      {{}, R"({"list":[]})"},
      {{0}, R"({"list":[0]})"},
      {{INT32_MIN, INT32_MAX}, R"({"list":[-2147483648,2147483647]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SerializedList<int> saved;
    for (int v : c.items) saved.Add(v);
    saved.Save("CardDBEquippedCards");
    EXPECT_EQ(StoredText("CardDBEquippedCards"), c.text);
    // Forces the load to read what is in the file instead of values still held in memory.
    Reopen();
    SerializedList<int> loaded;
    loaded.Add(99);  // a load replaces, never merges
    loaded.Load("CardDBEquippedCards");
    EXPECT_EQ(*loaded.list, c.items);
    EXPECT_EQ(loaded.Count(), static_cast<int>(c.items.size()));
  }
}

// Text elements are stored as the UTF-8 they are, not as \u escapes, and read back byte for byte; only what
// JSON itself must escape is escaped.
TEST_F(SerializedListTest, StringListsKeepTheirUtf8AsItIs) {
  struct Case {
    std::vector<std::string> items;
    const char* text;
  };
  const Case cases[] = {
      {{"café"}, R"({"list":["café"]})"},
      {{"日本", "👊", "plain"}, R"({"list":["日本","👊","plain"]})"},
      {{"say \"hi\"", "back\\slash"}, R"({"list":["say \"hi\"","back\\slash"]})"},
      {{""}, R"({"list":[""]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SerializedList<std::string> saved;
    for (const std::string& v : c.items) saved.Add(v);
    saved.Save("names");
    EXPECT_EQ(StoredText("names"), c.text);
    Reopen();
    SerializedList<std::string> loaded;
    loaded.Load("names");
    EXPECT_EQ(*loaded.list, c.items);
  }
}

TEST_F(SerializedListTest, SaveUnitsKeepTheirMemberOrderAndComeBackInOrder) {
  SerializedList<SaveUnit> one;
  one.Add({4, 2, 1});
  one.Save("CardDBCardLevels");
  EXPECT_EQ(StoredText("CardDBCardLevels"), R"({"list":[{"id":4,"count":2,"level":1}]})");

  SerializedList<SaveUnit> ten;
  // The fields differ from one another and include negatives: i = 0 gives {0, 10, -5}, i = 9 gives
  // {9, 1, 22}. Swapped members or a wrong order would show.
  for (int i = 0; i < 10; ++i) ten.Add({i, 10 - i, i * 3 - 5});
  // Overwrites the one-element list under the same key, so the count of ten also shows that a save
  // replaces.
  SerializedList<SaveUnit>::SaveStatic(ten, "CardDBCardLevels");
  Reopen();
  SerializedList<SaveUnit> loaded;
  SerializedList<SaveUnit>::LoadStatic(loaded, "CardDBCardLevels");
  ASSERT_EQ(loaded.Count(), 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(loaded[i], (SaveUnit{i, 10 - i, i * 3 - 5})) << i;
}

TEST_F(SerializedListTest, ANeverSavedKeyLoadsAsAnEmptyListQuietly) {
  // A key that was never saved is an ordinary state and not an error, so the load must neither log
  // nor create the key.
  engine::Log::Capture log;
  SerializedList<int> list;
  list.Add(1);
  list.Load("never");
  EXPECT_EQ(list.Count(), 0);
  SerializedList<SaveUnit> units;
  SerializedList<SaveUnit>::LoadStatic(units, "never");
  EXPECT_EQ(units.Count(), 0);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_FALSE(Prefs::HasKey("never"));
}

TEST_F(SerializedListTest, AWrappedListIsSharedNotCopied) {
  auto outside = std::make_shared<std::vector<int>>(std::vector<int>{1, 2});
  SerializedList<int> wrapper(outside);
  wrapper.Add(3);
  outside->push_back(4);
  EXPECT_EQ(wrapper.Count(), 4);
  EXPECT_EQ(*outside, (std::vector<int>{1, 2, 3, 4}));
  // The conversion yields a reference to the shared vector, not a copy, as the address check
  // shows.
  std::vector<int>& converted = wrapper;
  EXPECT_EQ(&converted, outside.get());
  wrapper[0] = 10;
  EXPECT_EQ((*outside)[0], 10);

  // A load starts a new list: the one shared before keeps what it had.
  wrapper.Save("ids");
  // Made after the save, so it reaches only the shared vector, which now has five items. The load
  // brings back the four saved ones in a vector of its own.
  wrapper.Add(5);
  wrapper.Load("ids");
  EXPECT_EQ(*wrapper.list, (std::vector<int>{10, 2, 3, 4}));
  EXPECT_NE(wrapper.list.get(), outside.get());
  EXPECT_EQ(outside->size(), 5u);
}

TEST_F(SerializedListTest, UnreadableTextLoadsEmptyWithOneLineAndIsKept) {
  // Values are not coerced: 1.5 is not cut to 1, "1" is not read as a number, and 5000000000,
  // above the int limit of 2147483647, must not wrap. An additional member beside the list is
  // refused too.
  const char* intTexts[] = {
      "",
      "not json",
      R"({"list":[1,2)",
      "[1,2,3]",
      R"({"list":{}})",
      R"({"list":[1],"extra":1})",
      R"({"items":[1]})",
      R"({"list":[1.5]})",
      R"({"list":["1"]})",
      R"({"list":[5000000000]})",
      R"({"list":[null]})",
      R"({"list":[true]})",
      "null",
  };
  for (const char* text : intTexts) {
    SCOPED_TRACE(text);
    Prefs::SetString("CardDBEquippedCards", text);
    // Begins after the text is stored and anew for each text, so the single line counted below
    // comes from this load.
    engine::Log::Capture log;
    SerializedList<int> list;
    // Shows that a failed load still clears what the list held.
    list.Add(7);
    list.Load("CardDBEquippedCards");
    EXPECT_EQ(list.Count(), 0);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("'CardDBEquippedCards'"), std::string::npos) << log.lines()[0];
    EXPECT_EQ(StoredText("CardDBEquippedCards"), text);
  }
  // One bad element empties the whole list: in the last row the first unit is valid, yet the count
  // must be 0.
  const char* unitTexts[] = {
      R"({"list":[{"id":1,"count":2}]})",
      R"({"list":[{"id":1,"count":2,"level":"3"}]})",
      R"({"list":[4]})",
      R"({"list":[{"id":1,"count":2,"level":3},[]]})",
  };
  for (const char* text : unitTexts) {
    SCOPED_TRACE(text);
    Prefs::SetString("CardDBCardLevels", text);
    engine::Log::Capture log;
    SerializedList<SaveUnit> units;
    SerializedList<SaveUnit>::LoadStatic(units, "CardDBCardLevels");
    EXPECT_EQ(units.Count(), 0);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("'CardDBCardLevels'"), std::string::npos);
    EXPECT_EQ(StoredText("CardDBCardLevels"), text);
  }
}

TEST_F(SerializedListTest, AValueOfAnotherKindUnderTheKeyLoadsEmpty) {
  Prefs::SetInt("CardDBEquippedCards", 3);
  engine::Log::Capture log;
  SerializedList<int> list;
  list.Load("CardDBEquippedCards");
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(log.lines().size(), 1u);
  // The failed load must leave the integer in place under its own kind.
  EXPECT_EQ(Prefs::GetInt("CardDBEquippedCards"), 3);
}

TEST_F(SerializedListTest, ReadingAcceptsTheFormatWithSpacing) {
  Prefs::SetString("ids", "{ \"list\" : [ 1 , -2 ] }\n");
  SerializedList<int> list;
  list.Load("ids");
  EXPECT_EQ(*list.list, (std::vector<int>{1, -2}));
}

TEST(SerializedArrayTest, HoldsLengthDefaultElementsAndHandsOutItsOwnArray) {
  SerializedArray<int> row(4);
  EXPECT_EQ(row.Length(), 4);
  EXPECT_EQ(row.array, (std::vector<int>{0, 0, 0, 0}));
  row[2] = 14;
  EXPECT_EQ(row[2], 14);
  // Writing through this reference changes the row itself, which the check on row[0] confirms.
  std::vector<int>& converted = row;
  EXPECT_EQ(&converted, &row.array);
  converted[0] = 2;
  EXPECT_EQ(row[0], 2);
  EXPECT_EQ(SerializedArray<SaveUnit>(2)[1], SaveUnit{});
  EXPECT_EQ(SerializedArray<int>(0).Length(), 0);
}

TEST(SerializedArrayTest, TextFormIsTheArrayNotItsElements) {
  SerializedArray<int> row(3);
  row[0] = 5;
  // The text is the .NET name of the array type, so int appears as System.Int32 and the stored 5
  // does not appear at all.
  EXPECT_EQ(row.ToString(), "System.Int32[]");
  EXPECT_EQ(SerializedArray<float>(1).ToString(), "System.Single[]");
}

TEST(SerializedArrayTest, TablesOfRowsReadFromDesignerJson) {
  const auto j = nlohmann::ordered_json::parse(R"([{"array":[2,4,6]},{"array":[0]}])");
  const auto rows = j.get<std::vector<SerializedArray<int>>>();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].array, (std::vector<int>{2, 4, 6}));
  EXPECT_EQ(rows[1].array, (std::vector<int>{0}));
  EXPECT_EQ(nlohmann::ordered_json(rows).dump(), R"([{"array":[2,4,6]},{"array":[0]}])");
  // The rows are a fraction in an int array, a wrong member name, and a bare array without its
  // enclosing object. Unlike a list load, which falls back to empty, this conversion throws.
  for (const char* bad : {R"({"array":[1.5]})", R"({"items":[1]})", R"([1])"})
    EXPECT_ANY_THROW((void)nlohmann::ordered_json::parse(bad).get<SerializedArray<int>>()) << bad;
}

}  // namespace

// Look-ups of the character catalogue: forms, permissions, skins, techniques, groups and databases.
#include <gtest/gtest.h>

#include "CatalogueTestSupport.hpp"
#include "catalogue/Database.hpp"

namespace {
using namespace arena;
using catalogue_test::MakeCharacter;
using catalogue_test::MakeForm;
using catalogue_test::MakeSkin;
using M = CharacterMatch;

/// Three forms: base (Beginner, Hero), second (Hero), last (God, Hero).
Character ThreeForms() {
    // Beginner appears only in form 0 and God only in form 2, while Hero appears in all three. A
    // God or Beginner answer therefore reveals which form was consulted, and Hero separates "a
    // form was found" from "there was no form".
    return MakeCharacter("00", "Kairo", {MakeForm({M::Beginner, M::Hero}), MakeForm({M::Hero}), MakeForm({M::God, M::Hero})});
}

// `requested` is the raw form number handed to the look-up, `expected` the index in `Data` it
// should resolve to. `expected` must be a valid index, because the test subscripts the vector with
// it directly.
struct FormCase {
    int requested;
    int expected;
};

class LoweredFormIndex : public ::testing::TestWithParam<FormCase> {};

TEST_P(LoweredFormIndex, GivesTheFormOrTheLastOne) {
    const Character c = ThreeForms();
    const FormCase tc = GetParam();
    // Addresses are compared, so the look-up has to return the element inside `c` itself. An equal
    // copy would fail.
    EXPECT_EQ(c.GetInternalData(tc.requested), &c.Data[static_cast<size_t>(tc.expected)]) << "form " << tc.requested;
}

// Requests are clamped to the range 0 to 2: 3 and 10 come down to the last form, -1 and -50 come
// up to the base form.
INSTANTIATE_TEST_SUITE_P(Forms, LoweredFormIndex,
                         ::testing::Values(FormCase{0, 0}, FormCase{1, 1}, FormCase{2, 2}, FormCase{3, 2},
                                           FormCase{10, 2}, FormCase{-1, 0}, FormCase{-50, 0}));

TEST(LoweredFormIndex, CharacterWithoutFormsGivesNull) {
    const Character c = MakeCharacter("x", "Empty", {});
    EXPECT_EQ(c.GetInternalData(0), nullptr);
    EXPECT_FALSE(c.CheckMatchPermission(M::Beginner, 0));
    // From -1 the next form would be index 0, which does not exist here, so the answer is false
    // rather than a read from an empty vector.
    EXPECT_FALSE(c.CheckNextCharacterPermission(M::Beginner, -1));
}

struct PermissionCase {
    // Serves as the failure message and, with its punctuation replaced, as the generated test
    // name. It must stay unique after that replacement, since GoogleTest rejects duplicate
    // parameter names.
    const char* name;
    bool next;  // CheckNextCharacterPermission instead of CheckMatchPermission
    M type;
    int transformation;
    bool expected;
};

class Permissions : public ::testing::TestWithParam<PermissionCase> {};

TEST_P(Permissions, AnswerFromTheRightForm) {
    const Character c = ThreeForms();
    const PermissionCase tc = GetParam();
    // One table drives both queries with the same arguments, so rows for the current and the next
    // form can be compared directly.
    const bool got = tc.next ? c.CheckNextCharacterPermission(tc.type, tc.transformation)
                             : c.CheckMatchPermission(tc.type, tc.transformation);
    EXPECT_EQ(got, tc.expected) << tc.name;
}

// The two queries treat numbers outside the range differently. CheckMatchPermission clamps, so
// Beginner at -3 is answered by the base form and is true. CheckNextCharacterPermission steps one
// form up without clamping: -1 leads to form 0 and is true, but -5 leads to -4 and is false. At 2
// or 7 nothing follows, so even Hero, which every form lists, is refused.
INSTANTIATE_TEST_SUITE_P(
    Rooms, Permissions,
    ::testing::Values(PermissionCase{"base form in a beginner room", false, M::Beginner, 0, true},
                      PermissionCase{"second form not in a beginner room", false, M::Beginner, 1, false},
                      PermissionCase{"last form in a god room", false, M::God, 2, true},
                      PermissionCase{"form past the end asks the last form", false, M::God, 10, true},
                      PermissionCase{"form past the end is not a beginner", false, M::Beginner, 10, false},
                      PermissionCase{"no form lists villain", false, M::Villain, 0, false},
                      PermissionCase{"negative form asks the base form", false, M::Beginner, -3, true},
                      PermissionCase{"next of base form is the second", true, M::Hero, 0, true},
                      PermissionCase{"next of base form is not a beginner", true, M::Beginner, 0, false},
                      PermissionCase{"before the last answers from the last", true, M::God, 1, true},
                      PermissionCase{"at the last form there is no next", true, M::God, 2, false},
                      PermissionCase{"past the last form there is no next", true, M::Hero, 7, false},
                      PermissionCase{"before the base form the next is the base", true, M::Beginner, -1, true},
                      PermissionCase{"far below the base form", true, M::Beginner, -5, false}),
    [](const auto& info) {
        std::string n = info.param.name;
        // GoogleTest accepts only letters, digits and underscores in parameter names, so spaces
        // become underscores. The cast to unsigned char matters because isalnum is undefined for
        // negative char values.
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// The last form depends on the character: with two forms, request 10 resolves to index 1, not to a
// fixed number. That form lists God but not Beginner, hence the opposite answers.
TEST(TwoForms, TenthFormIsTheSecondForGodRooms) {
    Character c = MakeCharacter("a", "Two", {MakeForm({M::Beginner}), MakeForm({M::God})});
    EXPECT_EQ(c.GetInternalData(10), &c.Data[1]);
    EXPECT_TRUE(c.CheckMatchPermission(M::God, 10));
    EXPECT_FALSE(c.CheckMatchPermission(M::Beginner, 10));
}

/// A form whose skins carry distinguishable technique slots (skin k, slot i has alternative 10k + i).
CharacterInternal FormWithTechniques(const TechniqueProperty& design) {
    CharacterInternal form = MakeForm({M::Hero}, 3);
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i) {
            TechniqueCharacterSettings slot;
            // The slot stores the address of `design`, so the caller's object must outlive the
            // returned form.
            slot.techniqueProperty = &design;
            // Encodes the position in the value: skin 2, slot 1 gives 21. A look-up that swapped
            // its two indices would return 12 and be noticed.
            slot.techniqueAlternative = 10 * k + i;
            form.skinData[static_cast<size_t>(k)].techniqueData.push_back(slot);
        }
    return form;
}

TEST(SkinsAndTechniques, ListsComeFromTheAskedSkin) {
    TechniqueProperty design;
    design.id = "t";
    const CharacterInternal form = FormWithTechniques(design);

    // The fighter casts from skin 0 whatever skin is shown.
    const auto* list0 = form.GetTechniqueData(0);
    ASSERT_NE(list0, nullptr);
    EXPECT_EQ(list0, &form.skinData[0].techniqueData);
    EXPECT_EQ((*list0)[2].Alternative(), 2);

    // The skin index comes first and the slot index second.
    EXPECT_EQ(form.GetTechnique(2, 1)->Alternative(), 21);
    EXPECT_EQ(form.GetTechnique(0, 0)->Property(), &design);
    EXPECT_EQ(form.GetSkin(1), &form.skinData[1]);
}

TEST(SkinsAndTechniques, OutOfRangeIndicesGiveNull) {
    TechniqueProperty design;
    const CharacterInternal form = FormWithTechniques(design);
    EXPECT_EQ(form.GetSkin(3), nullptr);
    EXPECT_EQ(form.GetSkin(-1), nullptr);
    EXPECT_EQ(form.GetTechniqueData(3), nullptr);
    // Skin 0 exists but has slots 0 to 2 only, so this exercises the slot bound. The next check
    // fails at the skin bound, which has to be tested before any slot list is touched.
    EXPECT_EQ(form.GetTechnique(0, 3), nullptr);
    EXPECT_EQ(form.GetTechnique(5, 0), nullptr);
}

TEST(SlotDefaults, MatchTheAuthoredDefaults) {
    // No technique is attached, so these accessors must work without a technique property to read
    // from.
    TechniqueCharacterSettings slot;
    EXPECT_FLOAT_EQ(slot.Time(), 0.3f);
    EXPECT_FLOAT_EQ(slot.MP().Get(), 3.0f);
    EXPECT_EQ(slot.Alternative(), 0);
    EXPECT_EQ(slot.Offset(), engine::Vector2{});
}

TEST(ListEntries, CharacterAndGroupAnswerTheirInterfaces) {
    CharacterInternal form = MakeForm({M::Hero}, 2);
    // Only the first skin's icon is changed. The second keeps "icon:s1" from MakeForm, so the slot
    // icon shows which skin it was taken from.
    form.skinData[0].Icon = "icon:first-skin";
    Character c = MakeCharacter("00", "Kairo", {form, MakeForm({M::God})});
    c.icon = "icon:kairo";
    c.enabled = false;

    // The same object is read through both interfaces because they expose different pictures. For
    // a character, CharacterIcon gives its own `icon`, while the slot's Icon comes from the first
    // skin of the first form. A group has no such split and answers both with its single icon.
    const ICharacter& ic = c;
    const ISlot& slot = c;
    EXPECT_EQ(ic.Name(), "Kairo");
    EXPECT_EQ(ic.CharacterIcon(), "icon:kairo");
    EXPECT_FALSE(ic.Enabled());
    EXPECT_EQ(slot.Icon(), "icon:first-skin");
    EXPECT_EQ(slot.Description(), "Kairo");

    CharacterData group;
    group.name = "Fire";
    group.icon = "icon:fire";
    group.enabled = true;
    const ICharacter& ig = group;
    const ISlot& sg = group;
    EXPECT_EQ(ig.Name(), "Fire");
    EXPECT_EQ(ig.CharacterIcon(), "icon:fire");
    EXPECT_TRUE(ig.Enabled());
    EXPECT_EQ(sg.Icon(), "icon:fire");
    EXPECT_EQ(sg.Description(), "Fire");

    EXPECT_EQ(MakeCharacter("e", "Empty", {}).Icon(), "");
}

/// Two databases; id "A" appears in both, "B" twice in one group.
class DuplicateIds : public ::testing::Test {
protected:
    // Resulting layout: database 0 holds g0 with A, B, B and g1 with C; database 1 holds g2 with
    // A, D. Each character gets one form without permissions, since these tests look only at
    // identity and position.
    void SetUp() override {
        CharacterData g0;
        g0.name = "g0";
        g0.Data = {MakeCharacter("A", "first A", {MakeForm({})}), MakeCharacter("B", "first B", {MakeForm({})}),
                   MakeCharacter("B", "second B", {MakeForm({})})};
        CharacterData g1;
        g1.name = "g1";
        g1.Data = {MakeCharacter("C", "C", {MakeForm({})})};
        CharacterData g2;
        g2.name = "g2";
        g2.Data = {MakeCharacter("A", "second A", {MakeForm({})}), MakeCharacter("D", "D", {MakeForm({})})};
        databases_.resize(2);
        databases_[0].database = {g0, g1};
        databases_[1].database = {g2};
        // Called once the vector is complete. The tests expect pointers into `databases_`, so
        // resizing it afterwards would invalidate what the look-ups return.
        db_.SetDatabases(databases_);
    }
    // Declared before `db_`, so it is destroyed after it and outlives the object that points into
    // it.
    std::vector<CharacterDatabase> databases_;
    Database db_;
    const CharacterData& group(int d, int g) { return databases_[size_t(d)].database[size_t(g)]; }
};

TEST_F(DuplicateIds, FirstInListOrderWins) {
    EXPECT_EQ(db_.GetCharacter("A"), &group(0, 0).Data[0]);
    EXPECT_EQ(db_.GetCharacter("A")->name, "first A");
    EXPECT_EQ(db_.GetCharacter("B")->name, "first B");
    // "D" exists only in the second database, so the search has to continue past the first one.
    EXPECT_EQ(db_.GetCharacter("D"), &group(1, 0).Data[1]);
    // Compared by id: the second "A" belongs to the first group holding that id.
    EXPECT_EQ(db_.GetCharacterData(&group(1, 0).Data[0]), &group(0, 0));
    EXPECT_EQ(db_.GetCharacterIndex(&group(1, 0).Data[0]), 0);
    // "B" sits at positions 1 and 2 of g0, and the first match is reported.
    EXPECT_EQ(group(0, 0).GetCharacterIndex("B"), 1);
}

// Pointer look-ups report a miss as null, but index look-ups report 0, which is also the position
// of a first entry. A caller that must tell these apart has to use a pointer look-up.
TEST_F(DuplicateIds, MissesGiveNullOrZero) {
    EXPECT_EQ(db_.GetCharacter("a"), nullptr) << "ids are case-sensitive";
    EXPECT_EQ(db_.GetCharacter(""), nullptr);
    const Character stranger = MakeCharacter("Z", "Z", {});
    EXPECT_EQ(db_.GetCharacterData(&stranger), nullptr);
    // The cast names the overload that takes a character, as GetCharacterData also accepts an
    // index.
    EXPECT_EQ(db_.GetCharacterData(static_cast<const Character*>(nullptr)), nullptr);
    EXPECT_EQ(db_.GetCharacterIndex(&stranger), 0);
    EXPECT_EQ(group(0, 1).GetCharacterIndex("nope"), 0);
    // With two databases the valid indices are 0 and 1, so 2 and -1 test both edges.
    EXPECT_EQ(db_.GetCharacterData(2), nullptr);
    EXPECT_EQ(db_.GetCharacterData(-1), nullptr);
    EXPECT_EQ(group(0, 0).GetCharacter(3), nullptr);
    EXPECT_EQ(databases_[0].GetCharacterData(2), nullptr);
}

TEST_F(DuplicateIds, IndicesFindDatabasesGroupsAndCharacters) {
    // The index counts within the character's own group, not across the catalogue: "D" is second
    // in g2, hence 1, although four characters precede it in the earlier groups.
    EXPECT_EQ(db_.GetCharacterIndex(db_.GetCharacter("D")), 1);
    EXPECT_EQ(db_.GetCharacterIndex(db_.GetCharacter("C")), 0);
    EXPECT_EQ(db_.GetCharacterData(db_.GetCharacter("C")), &group(0, 1));
    // On Database an integer selects a whole database and yields its list of groups. On
    // CharacterDatabase, in the next check, it selects one group.
    EXPECT_EQ(db_.GetCharacterData(1), &databases_[1].database);
    EXPECT_EQ(databases_[0].GetCharacterData(1), &group(0, 1));
    EXPECT_EQ(&databases_[1].Database(), &databases_[1].database);
    EXPECT_EQ(group(1, 0).GetCharacter(1)->id, "D");
}

}  // namespace

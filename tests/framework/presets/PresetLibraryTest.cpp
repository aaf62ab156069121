// The preset library's model: orderings, the folder layout a scan turns into categories, lookups,
// and scans of trees with link loops.
#include "tests/framework/presets/PresetTestSupport.h"

#include <map>

#if ! JUCE_WINDOWS
 #include <unistd.h>
#endif

using quendril::PresetManager;

namespace
{
// Takes the category names straight from the library's map while holding its read lock, so they
// come out in the order the map's category comparator keeps.
std::vector<juce::String> categoryNames (PresetManager& library)
{
    std::vector<juce::String> names;
    const juce::ScopedReadLock read (library.categoryLock);

    for (const auto& [name, category] : library.categories)
        names.push_back (name.toString());

    return names;
}

// Lists the presets' names in the order getPresetsInCategory returns them, which is the order the
// library keeps within that category.
std::vector<juce::String> presetNames (PresetManager& library, const juce::String& category)
{
    std::vector<juce::String> names;

    for (const auto& preset : library.getPresetsInCategory (juce::Identifier (category)))
        names.push_back (preset.name.toString());

    return names;
}

// Puts each name into a std::map keyed by Identifier and ordered by Comparator, then reads the
// keys back. The result is that comparator's order, and names it treats as equal are merged. The
// mapped int is never read.
template <typename Comparator>
std::vector<juce::String> sortedWith (const std::vector<juce::String>& names)
{
    std::map<juce::Identifier, int, Comparator> sorted;

    for (const auto& name : names)
        sorted[juce::Identifier (name)] = 0;

    std::vector<juce::String> result;

    for (const auto& [name, unused] : sorted)
        result.push_back (name.toString());

    return result;
}
} // namespace

TEST (PresetOrder, IdentifiersHaveTheirTexts)
{
    EXPECT_EQ (PresetManager::UserCat.toString(), "User");
    EXPECT_EQ (PresetManager::AllCat.toString(), "All");
    // FacDefaults is the folder name "Factory Presets"; a folder called plain "Factory" is an
    // ordinary category.
    EXPECT_EQ (PresetManager::FacDefaults, juce::Identifier ("Factory Presets"));
    EXPECT_NE (PresetManager::FacDefaults, juce::Identifier ("Factory"));
    EXPECT_EQ (PresetManager::Invalid.toString(), "Default Preset");
    EXPECT_EQ (PresetManager::CurrentPresetTreeId.toString(), "Curr_Preset");
    EXPECT_EQ (PresetManager::CurrentPresetFileId.toString(), "Curr_File");
    EXPECT_EQ (PresetManager::CurrentPresetCatId.toString(), "Curr_Cat");
}

TEST (PresetOrder, CategoriesThenPresets)
{
    struct Case
    {
        bool categories;
        std::vector<juce::String> names, expected;
    };

    // From these cases, the category order puts "All", "Factory Presets" and "User" first, in that
    // order, and sorts the rest case-sensitively, so "Zeta" comes before "beta". Only exact case
    // counts as special: "User" leads, while "user" and "ALL" are ordinary names. For presets,
    // only "Default Preset" is lifted to the front; "Default Presets" sorts like any other name,
    // and a non-ASCII letter comes after the ASCII ones.
    const Case cases[] = {
        { true, { "beta", "Alpha", "User", "Factory Presets" }, { "Factory Presets", "User", "Alpha", "beta" } },
        { true, { "Zeta", "Factory", "User", "All", "Factory Presets" }, { "All", "Factory Presets", "User", "Factory", "Zeta" } },
        { true, { "user", "User", "ALL" }, { "User", "ALL", "user" } },
        { false, { "a", "B", "Default Preset" }, { "Default Preset", "B", "a" } },
        { false, { juce::CharPointer_UTF8 ("\xc3\x84"), "Z", "a", "Default Presets" },
                 { "Default Presets", "Z", "a", juce::CharPointer_UTF8 ("\xc3\x84") } },
    };

    for (const auto& c : cases)
    {
        const auto sorted = c.categories ? sortedWith<PresetManager::CustomComparator> (c.names)
                                         : sortedWith<PresetManager::Category::CustomPresetComparator> (c.names);
        // The first input name is added to a failure message so the failing case can be told
        // apart.
        EXPECT_EQ (sorted, c.expected) << c.names.front();
    }
}

// A preset's name is its file name with only the last extension removed, so "Bass 1.5.qzp" gives
// "Bass 1.5". A default preset, or one with an empty File, takes Invalid as its name.
TEST (PresetOrder, PresetIsNamedAfterItsFile)
{
    const Preset none;
    EXPECT_EQ (none.name, PresetManager::Invalid);
    EXPECT_EQ (none.category, PresetManager::Invalid);
    EXPECT_EQ (Preset (juce::File(), "User").name, PresetManager::Invalid);
    EXPECT_EQ (Preset (juce::File ("/p/Bass 1.5.qzp"), "User").name.toString(), "Bass 1.5");
}

//==============================================================================
using PresetLibrary = PresetFixture;

TEST_F (PresetLibrary, EmptyRootHoldsOnlyAnEmptyUserCategory)
{
    EXPECT_TRUE (presetRoot.file ("User").isDirectory());
    EXPECT_EQ (categoryNames (library()), std::vector<juce::String> { "User" });
    EXPECT_TRUE (library().getPresetsInCategory (PresetManager::UserCat).isEmpty());
    // search() reports false when the tree holds no preset files.
    EXPECT_FALSE (library().search());
}

TEST_F (PresetLibrary, FoldersBecomeCategories)
{
    // A file directly in the root lands in User. A file in nested folders belongs to its top
    // folder under the root, so "A/B/C/deep.qzp" is in category A.
    for (const auto* path : { "x.qzp", "User/y.qzp", "A/x.qzp", "A/B/x.qzp", "A/B/C/deep.qzp",
                              "Factory/Default Preset.qzp", "Factory/Basic.qzp", "Zeta/z.qzp", "Alpha/a.qzp",
                              "beta/b.qzp", "Factory Presets/f.qzp" })
        writePreset (path);

    // A file without the preset extension is never listed.
    presetRoot.file ("Alpha/notes.txt").replaceWithText ("not a preset");
    writePreset ("Alpha/upper.QZP"); // the extension is matched as the file system matches names
    // Rebuilds the processor, so this scan is the one the library runs when it is constructed.
    restartProcessor();

    EXPECT_EQ (categoryNames (library()),
               (std::vector<juce::String> { "Factory Presets", "User", "A", "Alpha", "Factory", "Zeta", "beta" }));

    // Within "Factory", "Default Preset" comes before "Basic" because the preset comparator puts
    // it first. "upper.QZP" counts as a preset only on a file system whose names ignore case.
    const std::map<juce::String, std::vector<juce::String>> expected {
        { "User", { "x", "y" } },
        { "A", { "deep", "x" } },
        { "Factory", { "Default Preset", "Basic" } },
        { "Alpha", juce::File::areFileNamesCaseSensitive() ? std::vector<juce::String> { "a" }
                                                           : std::vector<juce::String> { "a", "upper" } },
        { "Factory Presets", { "f" } },
    };

    for (const auto& [category, names] : expected)
        EXPECT_EQ (presetNames (library(), category), names) << category;

    // Two files of one name in one category: one of them is the preset.
    const auto x = library().findMatchingPreset ({ presetRoot.file ("A/x.qzp"), "A" });
    // Both A/x.qzp and A/B/x.qzp map to category A under the same name, so either file is
    // accepted.
    EXPECT_TRUE (x.file == presetRoot.file ("A/x.qzp") || x.file == presetRoot.file ("A/B/x.qzp"));
    EXPECT_EQ (x.category.toString(), "A");
}

// getCatFromLocation names the top folder under the preset root, gives User for a file directly in
// the root, and for a file outside the root climbs a fixed number of parent folders.
TEST_F (PresetLibrary, CategoryOfAFile)
{
    const struct
    {
        juce::File file;
        juce::String category;
    } cases[] = {
        { presetRoot.file ("x.qzp"), "User" },
        { presetRoot.file ("A/x.qzp"), "A" },
        { presetRoot.file ("A/B/C/x.qzp"), "A" },
        { juce::File ("/a/b/c/d/e/f/g/h/i/j/k/l/m/x.qzp"), "d" }, // ten steps up from outside the root
        { juce::File ("/x.qzp"), "" },                           // the file system's root has no name
    };

    for (const auto& c : cases)
        EXPECT_EQ (library().getCatFromLocation (c.file).toString(), c.category) << c.file.getFullPathName();
}

// The "All" list sorts by name first and then by category: Lead, Pad in Alpha, Pad in Beta.
TEST_F (PresetLibrary, SameNameInTwoCategories)
{
    writePreset ("Beta/Pad.qzp");
    writePreset ("Alpha/Pad.qzp");
    writePreset ("Alpha/Lead.qzp");
    library().search();

    const auto all = library().getPresetsInCategory (PresetManager::AllCat);
    ASSERT_EQ (all.size(), 3);
    EXPECT_EQ (all[0].name.toString(), "Lead");
    EXPECT_EQ (all[1].category.toString(), "Alpha");
    EXPECT_EQ (all[2].category.toString(), "Beta");

    // A category that has no preset of that name falls back to the first preset with that name,
    // which is the one in Alpha. An unknown name gives a preset whose name is Invalid.
    EXPECT_EQ (library().findMatchingPreset ({ presetRoot.file ("Gamma/Pad.qzp"), "Gamma" }).file,
               presetRoot.file ("Alpha/Pad.qzp"));
    EXPECT_EQ (library().findMatchingPreset ({ presetRoot.file ("Beta/Pad.qzp"), "Beta" }).file,
               presetRoot.file ("Beta/Pad.qzp"));
    EXPECT_EQ (library().findMatchingPreset ({ presetRoot.file ("Alpha/Keys.qzp"), "Alpha" }).name, PresetManager::Invalid);
    EXPECT_TRUE (library().getPresetsInCategory ("Gamma").isEmpty());
}

// After the rescan, category B is gone because nothing is left in it, while User stays even though
// it is empty.
TEST_F (PresetLibrary, RescanDropsPresetsWhoseFilesHaveGone)
{
    writePreset ("A/a.qzp");
    const auto b = writePreset ("B/b.qzp");
    const auto userPreset = writePreset ("User/u.qzp");
    library().search();

    b.deleteFile();
    userPreset.deleteFile();
    library().rescanAndUpdate();

    EXPECT_EQ (categoryNames (library()), (std::vector<juce::String> { "User", "A" }));
    EXPECT_TRUE (library().getPresetsInCategory (PresetManager::UserCat).isEmpty());
}

#if ! JUCE_WINDOWS
// Links that lead back into the tree must not make the scan loop. A link to a folder is scanned as
// its own category, and each preset is listed once per category.
TEST_F (PresetLibrary, LinkLoopsDoNotHangTheScan)
{
    writePreset ("A/a.qzp");
    writePreset ("D/d.qzp");
    presetRoot.file ("C").createDirectory();

    const struct
    {
        const char* link;
        const char* target;
    } links[] = {
        { "A/loop", "." },     // a folder that holds itself
        { "A/toRoot", ".." },  // back to the root
        { "B", "A" },          // a category that is another one under a second name
        { "C/x", "../D" },     // two folders that hold each other
        { "D/y", "../C" },
    };

    // The symlink targets are relative, so each one resolves against the folder that holds the
    // link.
    for (const auto& l : links)
        ASSERT_EQ (::symlink (l.target, presetRoot.file (l.link).getFullPathName().toRawUTF8()), 0) << l.link;

    library().search();

    EXPECT_EQ (categoryNames (library()), (std::vector<juce::String> { "User", "A", "B", "C", "D" }));

    for (const auto& [category, names] : std::map<juce::String, std::vector<juce::String>> {
             { "A", { "a" } }, { "B", { "a" } }, { "C", { "d" } }, { "D", { "d" } }, { "User", {} } })
        EXPECT_EQ (presetNames (library(), category), names) << category;
}
#endif

/*
 * Shows a two-list preset browser: category names on the left, the presets of one category on the
 * right, with a press on a preset row loading that preset through the library. The category model
 * copies the names under the library's read lock and sorts them. Selecting a category makes the
 * preset model fetch that category's presets and reselect the current preset if it is listed.
 * Library reports arrive as presetListChanged, which rebuilds the categories while keeping the one
 * shown, and as presetChanged, which goes through the relay to followPreset. The browser also
 * listens to both lists' mouse events to track hover and select rows.
 */
#include "toolkit/PresetWindow.h"

#include "toolkit/ColourIds.h"
#include "toolkit/Fonts.h"

#include <algorithm>

namespace quendril
{
namespace
{
/** The strip above both lists. */
constexpr int listTop = 12;
// Radius of the panel's rounded fill and border.
constexpr float cornerSize = 5.0f;
// Stroke width of the border and of the divider between the lists.
constexpr float lineThickness = 0.5f;
// Text size shared by category and preset rows.
constexpr float rowTextPointHeight = 14.0f;

/** Where a row's text goes: indented 24 on the left, 12 on the right, 2 above and below. */
juce::Rectangle<int> rowTextArea (int width, int height)
{
    // For example, a 200 by 20 row gives (24, 2, 164, 16); the max calls keep the size at zero for
    // tiny rows.
    return { 24, 2, std::max (0, width - 36), std::max (0, height - 4) };
}

/** A category name as an identifier; an empty name (a row past the end) is the null one. */
juce::Identifier identifierOf (const juce::String& name)
{
    // Avoids building an identifier from an empty string, so an out-of-range row maps to the null
    // identifier.
    return name.isEmpty() ? juce::Identifier() : juce::Identifier (name);
}

bool isSameFile (const PresetManager::Preset& a, const PresetManager::Preset& b)
{
    // Rows are matched by file path, ignoring case, not by preset name.
    return a.file.getFullPathName().equalsIgnoreCase (b.file.getFullPathName());
}
} // namespace

//==============================================================================
PresetWindow::CategoryModel::CategoryModel (juce::ListBox& presets, PresetManager& library)
    : presetBox (&presets), presetManager (&library), categories (getCategories())
{
}

juce::StringArray PresetWindow::CategoryModel::getCategories() const
{
    juce::StringArray names;

    // The "All" entry exists only when the library asks for it, so row 0 is not always "All".
    if (presetManager->showAllCategory)
        names.add (PresetManager::AllCat.toString());

    {
        // The lock is held only while names are copied; sorting happens after it is released.
        const juce::ScopedReadLock read (presetManager->categoryLock);
        names.ensureStorageAllocated (names.size() + (int) presetManager->categories.size());

        // Duplicates are dropped, so a name already present, such as "All", keeps its single row.
        for (const auto& [name, category] : presetManager->categories)
            names.addIfNotAlreadyThere (name.toString());
    }

    // A stable order whatever the map's: "All", "Factory Presets", "User", then the rest.
    std::stable_sort (names.begin(), names.end(), [] (const juce::String& a, const juce::String& b)
    {
        // The library's own comparator decides the order, working on identifiers built from the
        // names.
        return PresetManager::CustomComparator() (identifierOf (a), identifierOf (b));
    });
    return names;
}

void PresetWindow::CategoryModel::refreshCategories()
{
    categories = getCategories();
}

int PresetWindow::CategoryModel::getNumRows()
{
    // The rows are the names taken, so every row has its text.
    return categories.size();
}

void PresetWindow::CategoryModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool isSelected)
{
    namespace ids = ColourIds::CategoryList;
    // Selection wins over hover, and hover over plain text.
    const auto colourId = isSelected ? ids::selectedText : row == hoveredRow ? ids::hoveredText : ids::text;

    g.setFont ((isSelected ? InterBold : InterLight).withPointHeight (rowTextPointHeight));
    g.setColour (presetBox->findColour (colourId, true));
    // A minimum horizontal scale of 1.0 means long names are truncated, never squeezed.
    g.drawFittedText (categories[row], rowTextArea (width, height), juce::Justification::centredLeft, 1, 1.0f);
}

void PresetWindow::CategoryModel::selectedRowsChanged (int lastRowSelected)
{
    // A row of -1 (nothing selected) gives an empty name, which becomes the null category.
    const auto name = categories[lastRowSelected];
    const auto current = presetManager->getCurrentPreset();
    // Without a preset model on the preset list there is nothing to update.
    auto* presetModel = dynamic_cast<PresetModel*> (presetBox->getModel());

    if (presetModel == nullptr)
        return;

    presetModel->setCategory (identifierOf (name));
    presetBox->updateContent();

    // Example: with the current preset in "User", choosing "Factory Presets" shows that category's
    // presets with no row selected; "All" and the current preset's own category go on to the
    // search below.
    if (name != PresetManager::AllCat.toString() && current.category != identifierOf (name))
    {
        presetBox->deselectAllRows();
        return;
    }

    const auto& presets = presetModel->getPresets();

    // The current preset is found by file; the first match is selected.
    for (int i = 0; i < presets.size(); ++i)
    {
        if (isSameFile (presets.getReference (i), current))
        {
            presetBox->selectRow (i, true, true);
            return;
        }
    }

    presetBox->deselectAllRows();
}

juce::MouseCursor PresetWindow::CategoryModel::getMouseCursorForRow (int)
{
    return juce::MouseCursor::PointingHandCursor;
}

//==============================================================================
PresetWindow::PresetModel::PresetListComp::PresetListComp (const PresetManager::Preset& rowPreset, PresetManager& library)
    : preset (rowPreset), presetManager (&library)
{
}

void PresetWindow::PresetModel::PresetListComp::mouseDown (const juce::MouseEvent&)
{
    // The load reports at once, and the report can refresh or delete this row: the preset is
    // copied first, and nothing of the row is touched afterwards.
    const auto toLoad = preset;
    // Only the local copy is used, because the load may replace or delete this row before it
    // returns.
    presetManager->loadPreset (toLoad);
}

void PresetWindow::PresetModel::PresetListComp::paint (juce::Graphics& g)
{
    namespace ids = ColourIds::PresetList;
    g.setFont ((isSelected ? InterBold : InterLight).withPointHeight (rowTextPointHeight));
    g.setColour (findColour (isSelected ? ids::selectedText : ids::text, true));
    // Unlike the category rows, the default minimum scale applies, so a long preset name may be
    // squeezed slightly before it is truncated.
    g.drawFittedText (preset.name.toString(), rowTextArea (getWidth(), getHeight()), juce::Justification::centredLeft, 1);
}

//==============================================================================
PresetWindow::PresetModel::PresetModel (PresetManager& library)
    : category (library.getCurrentPreset().category),
      presetManager (&library),
      presets (library.getPresetsInCategory (category))
{
}

int PresetWindow::PresetModel::getNumRows()
{
    return presets.size();
}

juce::Component* PresetWindow::PresetModel::refreshComponentForRow (int row, bool isSelected, juce::Component* existing)
{
    // The list box takes ownership of what is returned: a component for a row past the end is
    // deleted and none is returned.
    if (! juce::isPositiveAndBelow (row, presets.size()))
    {
        delete existing;
        return nullptr;
    }

    // An existing component of the right type is reused; any other is deleted and replaced.
    auto* rowComponent = dynamic_cast<PresetListComp*> (existing);

    if (rowComponent == nullptr)
    {
        delete existing;
        rowComponent = new PresetListComp (presets[row], *presetManager);
    }
    else
    {
        // A reused row takes the preset now at this index, because rows are recycled as the list
        // scrolls or changes.
        rowComponent->preset = presets[row];
    }

    rowComponent->isSelected = isSelected;
    // Repainting is needed because the preset or the selection may have changed without a resize.
    rowComponent->repaint();
    return rowComponent;
}

void PresetWindow::PresetModel::setCategory (const juce::Identifier& shownCategory)
{
    category = shownCategory;
    // The presets are fetched now, but the list shows them only after its updateContent.
    presets = presetManager->getPresetsInCategory (category);
}

//==============================================================================
PresetWindow::PresetWindow (PresetManager& library)
    : presetManager (&library),
      presetModel (library),
      presetBox ("Preset Box", &presetModel),
      categoryModel (presetBox, library),
      categoryBox ("Category Box", &categoryModel),
      relay (*this, [this] (const PresetManager::Preset& preset) { followPreset (preset); })
{
    // The initializer order matches the header's member order, so both lists and models exist
    // before the browser is registered.
    presetManager->addListener (this);

    for (auto* list : { &categoryBox, &presetBox })
    {
        // A fully transparent list background lets the panel's rounded fill show through.
        list->setColour (juce::ListBox::backgroundColourId, juce::Colours::white.withAlpha (0.0f));
        // True also forwards events from the rows inside each list, which hover tracking and the
        // mouseDown row selection depend on.
        list->addMouseListener (this, true);
        addAndMakeVisible (*list);
    }

    // The category rows are filled first, so followPreset has names to select from.
    presetListChanged();
    // The library reports only changes: the preset current now is followed once here.
    followPreset (presetManager->getCurrentPreset());
}

PresetWindow::~PresetWindow()
{
    // Waits for a report in progress on another thread; none comes after it.
    presetManager->removeListener (this);
}

//==============================================================================
int PresetWindow::rowAt (const juce::ListBox& list, juce::Point<int> positionInList)
{
    // Only the rows' own area counts: not the strip above the list, not its scroll bar, and
    // nothing below the last row (getRowContainingPosition checks that).
    const auto* viewport = list.getViewport();
    // The viewport's visible area, in the list's coordinates, leaves out the scroll bar.
    const juce::Rectangle<int> rowsArea (viewport->getX(), viewport->getY(), viewport->getViewWidth(),
                                         viewport->getViewHeight());

    // getRowContainingPosition gives -1 below the last row, so an empty list or short list reports
    // no row there.
    return rowsArea.contains (positionInList) ? list.getRowContainingPosition (positionInList.x, positionInList.y) : -1;
}

void PresetWindow::mouseMove (const juce::MouseEvent& event)
{
    // The event comes from any child, so it is mapped into the category list's space first.
    const auto row = rowAt (categoryBox, event.getEventRelativeTo (&categoryBox).getPosition());

    // An unchanged hover row skips the repaints.
    if (row == categoryModel.hoveredRow)
        return;

    categoryModel.hoveredRow = row;
    categoryBox.repaint();
    // The preset list is repainted along with the category list.
    presetBox.repaint();
}

void PresetWindow::mouseExit (const juce::MouseEvent&)
{
    // Clears the hover, so no category row stays highlighted after the mouse leaves.
    categoryModel.hoveredRow = -1;
    categoryBox.repaint();
}

void PresetWindow::mouseDown (const juce::MouseEvent& event)
{
    if (const auto row = rowAt (categoryBox, event.getEventRelativeTo (&categoryBox).getPosition()); row >= 0)
    {
        // Scrolling is suppressed and other rows are deselected; the selection change reaches
        // CategoryModel::selectedRowsChanged.
        categoryBox.selectRow (row, true, true);
        categoryBox.repaint();
    }

    // This only selects the preset row; the row component's own mouseDown does the loading.
    if (const auto row = rowAt (presetBox, event.getEventRelativeTo (&presetBox).getPosition()); row >= 0)
        presetBox.selectRow (row, true, true);
}

void PresetWindow::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();

    g.setColour (findColour (ColourIds::PresetBrowser::panel, true));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, cornerSize);

    g.setColour (juce::Colours::black);
    // Inset by half the stroke so the 0.5 line stays inside: for a width of 300, the rectangle
    // spans 0.25 to 299.75.
    g.drawRoundedRectangle (0.25f, 0.25f, std::max (0.0f, w - 0.5f), std::max (0.0f, h - 0.5f), cornerSize,
                            lineThickness);

    // The divider runs along the category list's right edge, between the two lists.
    const auto divider = (float) categoryBox.getRight();
    g.drawLine (divider, 0.5f, divider, h - 0.5f, lineThickness);

    const auto thumb = findColour (ColourIds::PresetBrowser::scrollBarThumb, true);
    // Set at each paint, so a changed palette reaches both scroll bars.
    categoryBox.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, thumb);
    presetBox.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, thumb);
}

void PresetWindow::resized()
{
    const auto w = getWidth();
    // Example: a width of 400 gives a 148-pixel category column and a 252-pixel preset column; the
    // min guards against a ratio above 1.
    const auto categoryWidth = std::min (w, (int) ((float) w * categoryWidthRatio));
    // Both lists start below the listTop strip.
    const auto listHeight = std::max (0, getHeight() - listTop);

    categoryBox.setBounds (0, listTop, categoryWidth, listHeight);
    // Example: a height of 400 leaves 388 for the list, and 388 / 13 gives rows of 29; the max
    // keeps rows at least 1 pixel high.
    categoryBox.setRowHeight (std::max (1, categoryBox.getHeight() / numCategoryRows));
    presetBox.setBounds (categoryWidth, listTop, w - categoryWidth, listHeight);
    // The category list's height is used here, which equals the preset list's because both get
    // listHeight.
    presetBox.setRowHeight (std::max (1, categoryBox.getHeight() / numPresetRows));
}

//==============================================================================
void PresetWindow::presetListChanged()
{
    // The category shown stays shown, wherever the change moved its row; a category that has
    // gone gives way to the first.
    const auto shown = categoryModel.getShownCategories()[categoryBox.getSelectedRow()];
    categoryModel.refreshCategories();
    categoryBox.updateContent();
    // A name that has gone gives -1 from indexOf, which the max turns into row 0.
    selectCategoryRow (std::max (0, categoryModel.getShownCategories().indexOf (shown)));

    categoryBox.repaint();
    presetBox.repaint();
}

void PresetWindow::presetChanged (const PresetManager::Preset& preset)
{
    // May run on any thread; the relay hands the preset on to followPreset.
    relay.deliver (preset);
}

void PresetWindow::selectCategoryRow (int row)
{
    // Selecting the row selected already does not call the model: its presets are shown anew.
    if (categoryBox.isRowSelected (row))
        categoryModel.selectedRowsChanged (row);
    else
        categoryBox.selectRow (row, true, true);
}

void PresetWindow::followPreset (const PresetManager::Preset& preset)
{
    // The names are taken afresh, so the rows selected below are the rows shown.
    categoryModel.refreshCategories();
    // The list must know the new row count before rows are selected by index.
    categoryBox.updateContent();
    const auto& names = categoryModel.getShownCategories();

    // Falls back to the first name; an empty list gives an empty name, so the null category.
    auto target = names[0];
    const auto shown = names[categoryBox.getSelectedRow()];

    // While "All" is shown, the browser stays on "All" and only the preset row moves.
    if (shown == PresetManager::AllCat.toString())
    {
        target = shown;
    }
    else
    {
        // The last name that matches wins.
        for (int i = 0; i < names.size(); ++i)
        {
            // Names are compared ignoring case, so a category stored as "user" still matches a row
            // "User".
            if (names[i].equalsIgnoreCase (preset.category.toString()))
            {
                categoryBox.selectRow (i, true, true);
                target = names[i];
            }
        }
    }

    // The presets come from the chosen category, or from "All", before the row search.
    presetModel.setCategory (identifierOf (target));
    presetBox.updateContent();

    const auto& presets = presetModel.getPresets();

    // The preset is searched by file; the first match is selected and the search ends.
    for (int i = 0; i < presets.size(); ++i)
    {
        if (isSameFile (presets.getReference (i), preset))
        {
            presetBox.selectRow (i, true, true);
            return;
        }
    }

    // A preset the lists do not hold: the first category, and no preset.
    selectCategoryRow (0);
    presetBox.deselectAllRows();
    categoryBox.repaint();
}
} // namespace quendril

#pragma once

#include "framework/presets/PresetManager.h"
#include "toolkit/PresetChangeRelay.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quendril
{
/** The preset browser: the categories on the left, the presets of the chosen category on the
    right. A press on a preset row loads it; whenever the library reports a new current preset,
    its category and row are selected. Colours: ColourIds::PresetBrowser, CategoryList and
    PresetList.

    Categories are listed "All" (when the library shows it), "Factory Presets", "User", then the
    rest by case-sensitive name. The library's reports may come from the host's thread; the
    browser takes them to the message thread before it touches a list. The library must outlive
    the browser. Hidden when built: its owner shows it. */
class PresetWindow : public juce::Component,
                     public PresetManager::PresetManagerListener
{
public:
    /** The category list. It and the preset list are kept up to date by the browser, which is the
        library's listener for both. */
    class CategoryModel : public juce::ListBoxModel
    {
    public:
        CategoryModel (juce::ListBox& presetBox, PresetManager& presetManager);

        int getNumRows() override;
        void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool isSelected) override;
        void selectedRowsChanged (int lastRowSelected) override;
        juce::MouseCursor getMouseCursorForRow (int row) override;

        /** The library's category names in row order. */
        juce::StringArray getCategories() const;
        /** Takes the library's names again, for the row texts. */
        void refreshCategories();
        const juce::StringArray& getShownCategories() const noexcept { return categories; }

        /** The category row under the mouse, -1 for none. */
        int hoveredRow = -1;

    private:
        juce::ListBox* presetBox;
        PresetManager* presetManager;
        juce::StringArray categories;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CategoryModel)
    };

    /** The preset list of one category; its rows are components. */
    class PresetModel : public juce::ListBoxModel
    {
    public:
        /** One preset row; a press loads its preset. */
        class PresetListComp : public juce::Component
        {
        public:
            PresetListComp (const PresetManager::Preset& preset, PresetManager& presetManager);

            void mouseDown (const juce::MouseEvent& event) override;
            void paint (juce::Graphics& g) override;
            void resized() override {}

            PresetManager::Preset preset;
            bool isSelected = false;

        private:
            PresetManager* presetManager;

            JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetListComp)
        };

        explicit PresetModel (PresetManager& presetManager);

        int getNumRows() override;
        void paintListBoxItem (int, juce::Graphics&, int, int, bool) override {}
        juce::Component* refreshComponentForRow (int row, bool isSelected, juce::Component* existing) override;

        /** Shows the presets of `category` from the next updateContent of the list on. */
        void setCategory (const juce::Identifier& category);
        const juce::Identifier& getCategory() const noexcept { return category; }
        const juce::Array<PresetManager::Preset>& getPresets() const noexcept { return presets; }

    private:
        juce::Identifier category;
        PresetManager* presetManager;
        juce::Array<PresetManager::Preset> presets;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetModel)
    };

    explicit PresetWindow (PresetManager& presetManager);
    ~PresetWindow() override;

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** On the message thread. */
    void presetListChanged() override;
    /** Any thread. */
    void presetChanged (const PresetManager::Preset& preset) override;

    juce::ListBox& getCategoryBox() noexcept { return categoryBox; }
    juce::ListBox& getPresetBox() noexcept { return presetBox; }
    CategoryModel& getCategoryModel() noexcept { return categoryModel; }
    PresetModel& getPresetModel() noexcept { return presetModel; }

    /** The row of `list` under a position of this browser's: -1 outside the list's rows, over its
        scroll bar or below its last row. */
    static int rowAt (const juce::ListBox& list, juce::Point<int> positionInList);

private:
    void followPreset (const PresetManager::Preset& preset);
    void selectCategoryRow (int row);

    PresetManager* presetManager;
    PresetModel presetModel;
    juce::ListBox presetBox;
    CategoryModel categoryModel;
    juce::ListBox categoryBox;
    int numCategoryRows = 13;
    int numPresetRows = 13;
    float categoryWidthRatio = 0.37f;
    PresetChangeRelay relay;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetWindow)
};
} // namespace quendril

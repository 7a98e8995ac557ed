#pragma once

/**
    The framework's own colour ids. They are registered on DefaultLookAndFeel beside JUCE's ids
    and found with findColour, so a component may override any of them with its own setColour.
    JUCE's ids use the ranges 0x1000000 to 0x100ffff (and 0x1001f00 for hyperlinks), which none
    of these touch.
*/
namespace GuiColourIds
{
    enum : int
    {
        // In-editor windows.
        windowBackground          = 0x0F001000,
        windowFrame               = 0x0F001001,
        windowSpare               = 0x0F001002,

        // Button outlines drawn by the look-and-feel; transparent means no outline.
        buttonOutline             = 0x0F00A000,
        buttonOutlineOn           = 0x0F00A001,

        // TextEditorEx.
        textFieldText             = 0x0F00A002,
        textFieldBackground       = 0x0F00A004,
        textFieldReadOnlyBackground = 0x0F00A005,

        // IconButton's icon, normal and on-state image.
        iconButtonIcon            = 0x0F00B000,
        iconButtonIconOn          = 0x0F00B001,

        // CheckBox outline and fill, and a spare check box colour.
        checkBoxOutline           = 0x0F010000,
        checkBoxFill              = 0x0F010001,
        checkBoxSpare             = 0x0F010002,

        // The value picker's selection.
        pickerSelection           = 0x0F00F000,

        // The browser's activity buttons.
        activityIcon              = (int) 0xE0000000,

        // Skin text displays.
        displayBackground         = (int) 0xF0009000,
        displayText               = (int) 0xF0009001,
        displayShadow             = (int) 0xF0009002,

        // Skin frame containers: the background is JUCE's hyperlink text id (0x1001F00); border
        // and header text sit next to it but are not JUCE's.
        frameBorder               = 0x1001F01,
        frameHeaderText           = 0x1001F02,

        // Registered for skins and windows that may read them; nothing in the framework does.
        spareBlack                = 0x0FF00000,
        spareKeyHover             = 0x0E000000,
        spareKeyDown              = 0x0E000001,
        spareWhite                = 0x0E000002,
        spareText                 = 0x0E000003,
        spareGrey                 = 0x0F000000,
        small0                    = 0,
        small1                    = 1,
        small2                    = 2,
        small3                    = 3
    };

    /** Every id above, for registering and checking. */
    inline constexpr int all[] = {
        windowBackground, windowFrame, windowSpare, buttonOutline, buttonOutlineOn, textFieldText,
        textFieldBackground, textFieldReadOnlyBackground, iconButtonIcon, iconButtonIconOn,
        checkBoxOutline, checkBoxFill, checkBoxSpare, pickerSelection, activityIcon, displayBackground,
        displayText, displayShadow, frameBorder, frameHeaderText, spareBlack, spareKeyHover, spareKeyDown,
        spareWhite, spareText, spareGrey, small0, small1, small2, small3
    };
}

/*
 * Places a caption beside a decorated widget. The constructor reads placement, offset, text and
 * colour from the description. layoutDecoration turns the widget's current size into the border
 * that getBorder reports and into the caption's bounds inside the widened area, so it must run
 * again after the widget resizes. An empty caption stays hidden and adds no border.
 */
#include "gui/widgets/LabelContainer.h"

#include "gui/skin/AttributeParsers.h"

LabelContainer::LabelLF::LabelLF()
{
    // Condensed and tightened to fit the 120-pixel column; it is bold at 16 pixels, one line per
    // lineHeight.
    captionFont = getRegularFont().withHorizontalScale (0.935f).withExtraKerningFactor (-0.06f);
    captionFont = captionFont.withStyle (captionFont.getStyleFlags() | juce::Font::bold).withHeight (16.0f);
}

LabelContainer::LabelContainer (const juce::ValueTree& description, juce::Component& decorated)
    : Container (decorated)
{
    caption.setLookAndFeel (&captionLookAndFeel);

    // Without the attribute the caption goes below the widget; a placement other than the four
    // centred ones later leaves the border empty.
    if (description.hasProperty ("justification"))
        placement = parseJustification (description.getProperty ("justification").toString()).getFlags();

    // The caption's text leans towards the widget.
    switch (placement)
    {
        case juce::Justification::centredTop:    caption.setJustificationType (juce::Justification::centredBottom); break;
        case juce::Justification::centredBottom: caption.setJustificationType (juce::Justification::centredTop); break;
        case juce::Justification::centredLeft:   caption.setJustificationType (juce::Justification::centredRight); break;
        case juce::Justification::centredRight:  caption.setJustificationType (juce::Justification::centredLeft); break;
        default: break;
    }

    offset = (int) description.getProperty ("offset", 0);

    float widest = 0.0f;
    // The returned line count sets the caption's height in layoutDecoration, at lineHeight pixels
    // per line.
    lines = setTextLines (caption, description.getProperty ("label").toString(), captionLookAndFeel.getCaptionFont(), widest);

    if (description.hasProperty ("txtCol"))
        caption.setColour (juce::Label::textColourId, parseColour (description.getProperty ("txtCol").toString()));

    addChildComponent (caption);
    // The caption is added hidden and is shown only while it has text.
    updateVisibility();
}

LabelContainer::~LabelContainer()
{
    caption.setLookAndFeel (nullptr);
}

void LabelContainer::updateVisibility()
{
    caption.setVisible (caption.getText().isNotEmpty());
}

void LabelContainer::layoutDecoration()
{
    const auto& decorated = getWidget();
    const int w = decorated.getWidth();
    const int h = decorated.getHeight();
    const int captionHeight = lineHeight * lines;
    const int gap = getCaptionGap();

    border = {};

    if (caption.getText().isEmpty())
        return;

    // Side margins centre a narrow widget on the caption: an 80-pixel widget gets 20 on each side.
    // The end margins do the same for a short widget beside a tall caption.
    const int sideMargin = w < captionSpan ? (captionSpan - w) / 2 : 0;
    const int endMargin = captionHeight > h ? (captionHeight - h) / 2 : 0;
    // A negative offset pulls the caption over the widget, by no more than the widget's length.
    // Two lines, the default gap of 4 and offset 0 give 32 + 4 = 36.
    const int along = std::max (0, captionHeight + gap + std::max (offset, -h));
    const int across = std::max (0, captionSpan + gap + std::max (offset, -w));

    switch (placement)
    {
        case juce::Justification::centredTop:    border = { along, sideMargin, 0, sideMargin }; break;
        case juce::Justification::centredBottom: border = { 0, sideMargin, along, sideMargin }; break;
        case juce::Justification::centredLeft:   border = { endMargin, across, endMargin, 0 }; break;
        case juce::Justification::centredRight:  border = { endMargin, 0, endMargin, across }; break;
        default: return;
    }

    const int containerWidth = w + border.getLeftAndRight();
    const int containerHeight = h + border.getTopAndBottom();

    switch (placement)
    {
        case juce::Justification::centredTop:
            // The caption spans the wider of the container and its 120-pixel span, and sits
            // against the edge the border was added on.
            caption.setBounds (0, 0, std::max (captionSpan, containerWidth), captionHeight);
            break;
        case juce::Justification::centredBottom:
            caption.setBounds (0, containerHeight - captionHeight, std::max (captionSpan, containerWidth), captionHeight);
            break;
        case juce::Justification::centredLeft:
            caption.setBounds (0, 0, captionSpan, std::max (captionHeight, containerHeight));
            break;
        default:
            caption.setBounds (containerWidth - captionSpan, 0, captionSpan, std::max (captionHeight, containerHeight));
            break;
    }
}

#include "editor/QuillstoneEffectEditor.h"

#include "effect/QuillstoneEffect.h"
#include "effect/QuillstoneEffectCore.h"
#include "gui/skin/Skin.h"
#include "gui/widgets/ImgAnim.h"

QuillstoneEffectEditor::QuillstoneEffectEditor (QuillstoneEffect& effectToUse)
    : BasePluginEditor (effectToUse),
      effect (effectToUse)
{
}

QuillstoneEffectEditor::~QuillstoneEffectEditor() = default;

float QuillstoneEffectEditor::getShownLevel (int side) const noexcept
{
    return levels[(size_t) juce::jlimit (0, 1, side)];
}

float QuillstoneEffectEditor::fallen (float level) noexcept
{
    if (level > meterFloor)
        return level * meterFall;

    return level > 0.0f ? 0.0f : level;
}

void QuillstoneEffectEditor::timerTick (bool visible)
{
    BasePluginEditor::timerTick (visible);

    const auto prepared = effect.isPrepared();
    // The core is made once at set-up and lives as long as the plug-in; its levels are atomics.
    const auto* core = prepared ? dynamic_cast<const QuillstoneEffectCore*> (effect.getCore()) : nullptr;

    for (size_t side = 0; side < levels.size(); ++side)
    {
        if (core != nullptr)
            levels[side] = core->getMeterLevel ((int) side);

        // Repaints only when the frame changes.
        if (meters[side] != nullptr)
            meters[side]->setFrameFromProportion (levels[side]);

        if (! prepared)
            levels[side] = fallen (levels[side]);
    }
}

void QuillstoneEffectEditor::skinComponentsBound (Skin& newSkin, const juce::String& skinName, const juce::String& themeName)
{
    BasePluginEditor::skinComponentsBound (newSkin, skinName, themeName);

    meters[0] = dynamic_cast<ImgAnim*> (newSkin.findComponentByName ("LeftVUMeter"));
    meters[1] = dynamic_cast<ImgAnim*> (newSkin.findComponentByName ("RightVUMeter"));
}

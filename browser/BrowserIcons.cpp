/*
 * Builds each browser icon from inline SVG markup. Every public function hands a viewBox and its
 * shape elements to fromSvg, which wraps them in an svg root and parses them into a new drawable
 * that the caller owns. The shapes set no fill colour, so they draw in SVG's default black, and
 * the stroked ones name black explicitly through strokeStyle; tinted relies on that black to
 * recolour a copy. Each call parses the markup again, so a caller that needs the same icon often
 * should keep the result.
 */
#include "browser/BrowserIcons.h"

#include "gui/GuiDrawing.h"

namespace BrowserIcons
{
namespace
{
    // Joins the viewBox and content into one svg document and passes its UTF-8 bytes, with their
    // count, to the parser; if parsing yields null, debug builds stop at the assertion and release
    // builds return the null pointer unchanged.
    std::unique_ptr<juce::Drawable> fromSvg (const juce::String& viewBox, const juce::String& content)
    {
        const auto svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" + viewBox + "\">" + content + "</svg>";
        auto drawable = createDrawableFromSvg (svg.toRawUTF8(), svg.getNumBytesAsUTF8());
        jassert (drawable != nullptr);
        return drawable;
    }

    // The pill both switches share: 96 to 416 high, rounded ends of radius 160.
    constexpr const char* switchPill = "M176 96h224a160 160 0 0 1 0 320H176a160 160 0 0 1 0-320z";
    // Appended after each stroked element's own stroke-width: fill none leaves only the outline,
    // and round caps extend each line end by half the stroke width, so a 56-wide stroke grows 28
    // units past its end points.
    constexpr const char* strokeStyle = R"(fill="none" stroke="#000000" stroke-linecap="round")";
}

std::unique_ptr<juce::Drawable> caretDown()
{
    // Every icon's viewBox is 512 units high and only the width varies, 320 here, so icons scaled
    // to one height keep their relative proportions.
    return fromSvg ("0 0 320 512", R"(<path d="M32 192h256c22 0 33 26 17 42L177 362c-10 10-24 10-34 0L15 234c-16-16-5-42 17-42z"/>)");
}

std::unique_ptr<juce::Drawable> caretRight()
{
    return fromSvg ("0 0 256 512", R"(<path d="M64 128c0-22 26-33 42-17l128 128c10 10 10 24 0 34L106 401c-16 16-42 5-42-17z"/>)");
}

std::unique_ptr<juce::Drawable> switchOn()
{
    // Under the evenodd rule the second subpath, a circle centred at x 400 inside the pill,
    // becomes a hole, so the knob shows as background at the right end of a filled pill.
    return fromSvg ("0 0 576 512", juce::String ("<path fill-rule=\"evenodd\" d=\"") + switchPill
                                       + "M400 160a96 96 0 1 0 0 192a96 96 0 1 0 0-192z\"/>");
}

std::unique_ptr<juce::Drawable> switchOff()
{
    // The inner subpath is the pill inset by 40 units all round (radius 120 against 160), so
    // evenodd leaves only a 40-unit outline; the separate circle at x 176 then fills the knob at
    // the left.
    return fromSvg ("0 0 576 512", juce::String ("<path fill-rule=\"evenodd\" d=\"") + switchPill
                                       + "M176 136a120 120 0 0 0 0 240h224a120 120 0 0 0 0-240z\"/>"
                                       + "<circle cx=\"176\" cy=\"256\" r=\"88\"/>");
}

std::unique_ptr<juce::Drawable> cross()
{
    // A single path with two move-to segments draws both diagonals in one stroke.
    return fromSvg ("0 0 320 512", juce::String (R"(<path d="M56 152L264 360M264 152L56 360" stroke-width="56" )")
                                       + strokeStyle + "/>");
}

std::unique_ptr<juce::Drawable> asterisk()
{
    return fromSvg ("0 0 448 512", juce::String (R"(<path d="M224 72V440M65 164L383 348M65 348L383 164" stroke-width="60" )")
                                       + strokeStyle + "/>");
}

std::unique_ptr<juce::Drawable> prohibited()
{
    // The circle needs fill none from strokeStyle as well as the line, or it would paint as a
    // solid disc hiding the bar.
    return fromSvg ("0 0 512 512", juce::String (R"(<circle cx="256" cy="256" r="204" stroke-width="64" )") + strokeStyle + "/>"
                                       + R"(<path d="M112 112L400 400" stroke-width="64" )" + strokeStyle + "/>");
}

std::unique_ptr<juce::Drawable> information()
{
    // Two concentric circles of radius 240 and 192 under evenodd leave a ring 48 units wide; the
    // dot and the stem are separate filled shapes inside it.
    return fromSvg ("0 0 512 512", R"(<path fill-rule="evenodd" d="M256 16a240 240 0 1 0 0 480a240 240 0 1 0 0-480z)"
                                   R"(M256 64a192 192 0 1 1 0 384a192 192 0 1 1 0-384z"/>)"
                                   R"(<circle cx="256" cy="152" r="36"/><path d="M216 224h64v152h32v40H200v-40h32V264h-16z"/>)");
}

std::unique_ptr<juce::Drawable> trashCan()
{
    // The lid is a plain filled path; the body uses evenodd so its two rectangles become slots cut
    // through it.
    return fromSvg ("0 0 448 512", R"(<path d="M152 24h144l16 40h112v56H24V64h112z"/>)"
                                   R"(<path fill-rule="evenodd" d="M56 152h336l-24 336H80zM144 208v224h40V208zM264 208v224h40V208z"/>)");
}

std::unique_ptr<juce::Drawable> priceTag()
{
    // The circle subpath of radius 40 is cut out of the tag by evenodd, leaving the hole.
    return fromSvg ("0 0 448 512", R"(<path fill-rule="evenodd" d="M16 48h200l216 216-184 184L32 232zM104 104a40 40 0 1 0 0 80a40 40 0 1 0 0-80z"/>)");
}

std::unique_ptr<juce::Drawable> quill()
{
    return fromSvg ("0 0 512 512", R"(<path d="M480 24C320 40 176 136 120 312l-24 72 40-24C216 312 296 232 344 176 304 248 240 320 160 376l-48 40-72 72 24 8 64-64c160-16 288-144 352-408z"/>)");
}

std::unique_ptr<juce::Drawable> page()
{
    // The folded corner and the three line rectangles are all subpaths of one evenodd path, so
    // each is cut out of the page rather than drawn on top.
    return fromSvg ("0 0 384 512", R"(<path fill-rule="evenodd" d="M16 16h232l120 120v360H16zM240 40v104h104z)"
                                   R"(M72 224v32h240v-32zM72 296v32h240v-32zM72 368v32h176v-32z"/>)");
}

std::unique_ptr<juce::Drawable> tick()
{
    // stroke-linejoin round softens the bend of the two-segment polyline; strokeStyle supplies the
    // round ends.
    return fromSvg ("0 0 512 512", juce::String (R"(<path d="M64 272L200 400L448 120" stroke-width="72" stroke-linejoin="round" )")
                                       + strokeStyle + "/>");
}

std::unique_ptr<juce::Drawable> pen()
{
    return fromSvg ("0 0 512 512", R"(<path d="M376 40l96 96-56 56-96-96zM296 120l96 96L168 440 40 472l32-128z"/>)");
}

std::unique_ptr<juce::Drawable> package()
{
    // A box seen from above one corner: lid, two sides and the tape across the lid.
    return fromSvg ("0 0 512 512", R"(<path d="M256 24L472 128 256 232 40 128z"/>)"
                                   R"(<path d="M24 160l216 104v224L24 384zM488 160L272 264v224l216-104z"/>)");
}

std::unique_ptr<juce::Drawable> person()
{
    return fromSvg ("0 0 448 512", R"(<circle cx="224" cy="128" r="112"/>)"
                                   R"(<path d="M160 288h128c88 0 152 64 152 152v56H8v-56c0-88 64-152 152-152z"/>)");
}

std::unique_ptr<juce::Drawable> framedDot()
{
    return fromSvg ("0 0 448 512", R"(<path fill-rule="evenodd" d="M56 48h336a48 48 0 0 1 48 48v320a48 48 0 0 1-48 48H56)"
                                   R"(a48 48 0 0 1-48-48V96a48 48 0 0 1 48-48zM64 104v304h320V104z"/>)"
                                   R"(<circle cx="224" cy="256" r="72"/>)");
}

std::unique_ptr<juce::Drawable> plus()
{
    return fromSvg ("0 0 448 512", R"(<path d="M184 64h80v152h152v80H264v152h-80V296H32v-80h152z"/>)");
}

std::unique_ptr<juce::Drawable> soundCloud()
{
    // A cloud over a row of level bars.
    return fromSvg ("0 0 640 512", R"(<path d="M256 400V176c24-16 56-24 88-24 88 0 160 56 176 136 8-2 16-3 24-3)"
                                   R"( 48 0 88 40 88 88s-40 88-88 88H264a8 8 0 0 1-8-8z"/>)"
                                   R"(<path d="M200 400V200h32v200zM144 400V232h32v168zM88 400V264h32v136zM32 400v-88h32v88z"/>)");
}

// Recolours a copy, so the passed icon keeps its black and can be tinted again in other colours;
// only parts that are exactly opaque black change, so any other colour in an icon stays as drawn.
std::unique_ptr<juce::Drawable> tinted (const juce::Drawable& icon, juce::Colour colour)
{
    auto copy = icon.createCopy();
    copy->replaceColour (juce::Colours::black, colour);
    return copy;
}
}

/*
 * Stands in front of FreeType's FT_Get_Next_Char and FT_Get_Kerning: each finds the next
 * definition once through dlsym and hands the call on, counting into the innermost
 * CountedFreeTypeCalls on its thread, which each constructor pushes and each destructor pops, so
 * nested counters must end in reverse order.
 */
#include "tests/support/FreeTypeCalls.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <dlfcn.h>

namespace
{
    thread_local CountedFreeTypeCalls* counting = nullptr;

    template <typename Function>
    Function freeTypes (const char* name)
    {
        return reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
    }
}

CountedFreeTypeCalls::CountedFreeTypeCalls (std::uint64_t budget)
    : budgetOfSteps (budget), outer (counting)
{
    counting = this;
}

CountedFreeTypeCalls::~CountedFreeTypeCalls()
{
    counting = outer;
}

FT_ULong FT_Get_Next_Char (FT_Face face, FT_ULong code, FT_UInt* glyph)
{
    static const auto next = freeTypes<decltype (&FT_Get_Next_Char)> ("FT_Get_Next_Char");

    // Over budget, the walk gets 0 and glyph 0 as at the map's end, and later calls still count.
    if (counting != nullptr && ++counting->characterSteps > counting->budgetOfSteps)
    {
        if (glyph != nullptr)
            *glyph = 0;

        return 0;
    }

    return next (face, code, glyph);
}

FT_Error FT_Get_Kerning (FT_Face face, FT_UInt left, FT_UInt right, FT_UInt mode, FT_Vector* kerning)
{
    static const auto get = freeTypes<decltype (&FT_Get_Kerning)> ("FT_Get_Kerning");
    const auto error = get (face, left, right, mode, kerning);

    if (counting != nullptr)
    {
        ++counting->kerningLookUps;

        if (error == 0 && kerning != nullptr && kerning->x != 0)
            ++counting->kerningPairs;
    }

    return error;
}

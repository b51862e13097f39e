// Pictures composed from descriptive names: fighters coloured by words, technique looks, map tiles
// and emblems (see the ArtLibrary class comment for the rules).
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/core/Log.hpp"
#include "platform/render/ArtColours.hpp"
#include "platform/render/ArtLibrary.hpp"

namespace engine {
namespace {

Color Scaled(Color c, float k) {
    return {std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), c.a};
}

struct Word {
    std::string_view word;
    uint32_t rgb;
};

// Colour words of descriptive names (two-word colours first, so that they win).
constexpr std::array<Word, 47> kColours{{
    {"steel-blue", 0x4a6fa0}, {"blue-white", 0xcfe4ff}, {"black-violet", 0x2e1a48}, {"frost-white", 0xe8f6ff},
    {"red", 0xd8323a},        {"crimson", 0xa8162a},    {"orange", 0xf07a28},       {"ember", 0xe0521e},
    {"gold", 0xf2c230},       {"golden", 0xf2c230},     {"yellow", 0xf5d93a},       {"amber", 0xf0a020},
    {"green", 0x3faa4a},      {"moss", 0x5f8a3a},       {"mossy", 0x5f8a3a},        {"jade", 0x2fa36e},
    {"mint", 0x7be0b4},       {"teal", 0x1f9e9a},       {"cyan", 0x3cc8e6},         {"ice", 0xa8e6f5},
    {"frost", 0xcdeffa},      {"blue", 0x3565d8},       {"navy", 0x1f2f6e},         {"sapphire", 0x2a4fc8},
    {"violet", 0x7a4ad8},     {"purple", 0x8a3aa8},     {"aurora", 0x9a70f0},       {"pink", 0xf07ab8},
    {"rose", 0xe86a8a},       {"white", 0xf2f2f2},      {"ivory", 0xf3ecd2},        {"bone", 0xe6dcc0},
    {"silver", 0xc8ccd4},     {"grey", 0x8a8e96},       {"gray", 0x8a8e96},         {"slate", 0x5a6478},
    {"ash", 0xa0a0a0},        {"black", 0x26262c},      {"obsidian", 0x1c1a26},     {"brown", 0x7a4a2a},
    {"rusted", 0xa8552a},     {"granite", 0x8c8a86},    {"basalt", 0x3e3e44},       {"lava", 0xff5a1a},
    {"cinder", 0x6a3a30},     {"shadow", 0x3a2a50},     {"steel", 0x7a8a9a},
}};

// Compares whole words, so "steel-blue" is found only if the caller joins the two words first. The
// output colour is untouched when nothing matches.
bool ColourOf(std::string_view w, Color& out) {
    for (const Word& c : kColours)
        if (c.word == w) {
            out = HexColor(c.rgb);
            return true;
        }
    return false;
}

// The palette colours a part word stands for.
std::vector<std::string_view> SlotsOf(std::string_view w) {
    // The order inside a returned list matters: DescribeLook looks at the first slot to decide
    // which shades to derive, so "gi" has to stand before "pants".
    if (w == "hair" || w == "braid" || w == "topknot" || w == "beard" || w == "mane") return {"hair"};
    if (w == "gi" || w == "robe" || w == "coat" || w == "longcoat" || w == "silk" || w == "cloak" ||
        w == "vestments" || w == "armour" || w == "armor" || w == "wrap" || w == "shoulders" || w == "tunic")
        return {"gi", "pants"};
    if (w == "sash" || w == "headband" || w == "scarf" || w == "belt" || w == "band")
        return {"belt", "wrist"};
    if (w == "eyes" || w == "visor") return {"eyes"};
    if (w == "mask" || w == "body" || w == "skin" || w == "rock" || w == "face") return {"skin"};
    if (w == "feet" || w == "boots") return {"boots"};
    if (w == "trim" || w == "staff" || w == "spear" || w == "lantern" || w == "cannon" || w == "cannons" ||
        w == "cracks" || w == "runes" || w == "crown" || w == "flame" || w == "moss")
        return {"trim"};
    // An empty list tells the caller that the word names no part.
    return {};
}

// The pieces are views into the given text, which has to outlive them. Empty pieces are dropped,
// so "red--gi" and "red-gi-" both give "red" and "gi".
std::vector<std::string_view> Split(std::string_view s) {
    std::vector<std::string_view> out;
    while (!s.empty()) {
        size_t d = s.find('-');
        if (d != 0) out.push_back(s.substr(0, d));
        if (d == std::string_view::npos) break;
        s.remove_prefix(d + 1);
    }
    return out;
}

}  // namespace

// Reads the words from left to right and holds a colour in `pending` until the next word can use
// it. For "spiky-red-hair-blue-gi" the hair style is spiky, red goes to the hair with its shade
// and brow, and blue goes to the gi, with a darker blue for the pants. The effects of a form word
// and of "shaved" wait until the loop is over.
DescribedLook DescribeLook(std::string_view words) {
    DescribedLook look;
    std::vector<std::string_view> t = Split(words);
    // The words are kept whether or not they are understood below, because ComposeDescribed hands
    // them on to FighterPlan.
    for (std::string_view w : t) look.words.emplace_back(w);
    bool shaved = false;
    bool formHair = false;
    std::optional<Color> formHairColour;
    std::optional<Color> pending;
    for (size_t i = 0; i < t.size(); ++i) {
        std::string_view w = t[i];
        Color c;
        // Two words may make one colour ("steel-blue").
        if (i + 1 < t.size()) {
            std::string two = std::string(w) + "-" + std::string(t[i + 1]);
            // The pair is tried before the single word. Otherwise "steel-blue" would be read as
            // steel and then blue, and the plain blue would replace it. The extra step of i skips
            // the second half.
            if (ColourOf(two, c)) {
                pending = c;
                ++i;
                continue;
            }
        }
        if (w == "spiky") look.hair = "spiky";
        if (w == "long") look.hair = "long";
        // "braid" and "topknot" are part words as well, so "red-braid" both picks the style and
        // colours the hair. When several style words occur, the last one holds.
        if (w == "braid") look.hair = "tail";
        if (w == "topknot") look.hair = "mohawk";
        if (w == "shaved") shaved = true;
        // A form's word changes the hair whatever the skin's own words say after it.
        if (w == "blazing" || w == "crowned" || w == "crackling") {
            formHair = true;
            if (w == "blazing") formHairColour = HexColor(0xffc83a);
            if (w == "crowned") formHairColour = HexColor(0xf4f1ff);
            if (w == "crackling") formHairColour = HexColor(0xbfe8ff);
        }
        // With "moss-shoulders" moss is the colour for the shoulders, while in "red-moss" it is
        // the part and the trim turns red. Of two plain colours in a row the later one replaces
        // the earlier.
        if (ColourOf(w, c)) {
            // A colour before a part word colours that part; a colour word that is also a part
            // ("moss" shoulders) is taken as a colour unless a colour came just before it.
            if (!pending || SlotsOf(w).empty()) {
                pending = c;
                continue;
            }
        }
        std::vector<std::string_view> slots = SlotsOf(w);
        if (pending && !slots.empty()) {
            for (std::string_view slot : slots) {
                Color v = *pending;
                // Slots filled by the same word are darkened by different amounts, so the pants
                // stay distinct from the gi and the wrists from the belt.
                if (slot == "pants") v = Scaled(v, 0.72f);
                if (slot == "wrist") v = Scaled(v, 0.9f);
                look.palette[std::string(slot)] = v;
            }
            if (slots.front() == "skin") look.palette["skinShade"] = Scaled(*pending, 0.82f);
            if (slots.front() == "hair") {
                look.palette["hairShade"] = Scaled(*pending, 0.78f);
                look.palette["brow"] = Scaled(*pending, 0.7f);
            }
            if (slots.front() == "gi") look.palette["giShade"] = Scaled(*pending, 0.8f);
        }
        // A colour reaches no further than the next word. In "red-old-robe" the word "old" uses it
        // up and the robe keeps its own colour.
        pending.reset();
    }
    // Applied after the loop and returned at once, so it overrides a hair style or hair colour
    // given by the words, and "shaved" has no effect beside a form word.
    if (formHair) {
        look.hair = "big";
        if (formHairColour) {
            look.palette["hair"] = *formHairColour;
            look.palette["hairShade"] = Scaled(*formHairColour, 0.78f);
            look.palette["brow"] = Scaled(*formHairColour, 0.7f);
        }
        return look;
    }
    if (shaved) {
        if (look.hair.empty()) look.hair = "short";
        // Has to wait for the end of the loop, because the skin's colour may be named after
        // "shaved". The hair is painted in that colour, or in a fixed skin tone when the words
        // give none, so that the head looks bare.
        look.palette["hair"] = look.palette.count("skin") ? look.palette["skin"] : HexColor(0xd9a066);
        look.palette["hairShade"] = Scaled(look.palette["hair"], 0.9f);
    }
    return look;
}

// Layers the colours from general to particular, each layer replacing entries of the one before:
// the rig's palette, the fighter's own, the words, and last the authored colours of the form.
// Changing the order changes which source wins. Without the fighter rig or a character name the
// result is null.
std::shared_ptr<const SpriteDescriptor> ArtLibrary::ComposeDescribed(std::string_view character,
                                                                     std::string_view words, bool portrait,
                                                                     std::string name, int form) const {
    auto rig = templates_.find(kFighterRig);
    if (rig == templates_.end() || character.empty()) return nullptr;
    Palette palette;
    if (const Palette* base = FindPalette(rig->second.palette)) palette = *base;
    for (const auto& [k, v] : FighterPalette(character, 0, 0)) palette[k] = v;
    DescribedLook look = DescribeLook(words);
    for (const auto& [k, v] : look.palette) palette[k] = v;
    std::string hair = look.hair.empty() ? FighterHair(character, 0) : look.hair;
    // The form's own authored colours (glowing eyes) and hair win over the skin's words.
    if (const CharacterLook* authored = FindLook(character); authored && form > 0)
        if (auto f = authored->forms.find(form); f != authored->forms.end()) {
            // Just the entries the form names are replaced, so colours given by the words survive
            // where the form is silent.
            for (const auto& [k, v] : f->second.palette) palette[k] = v;
            if (!f->second.hair.empty()) hair = f->second.hair;
        }
    const BodyPlan plan = FighterPlan(character, form, 0, look.words);
    // The plan is a local variable passed by address, so it is there for Build to read during this
    // call and no longer.
    return Build(rig->second, palette, {{"hair", hair}}, portrait, std::move(name), &plan);
}

// Takes a name apart as prefix, family and words: "sprite:tech/ice-orb" gives "sprite", "tech" and
// "ice-orb". The prefix picks the rule, and the order of the tests matters, because technique
// looks must be caught before other sprite names. Null means that no rule fits or that a template
// it needs is absent.
std::shared_ptr<const SpriteDescriptor> ArtLibrary::ComposePattern(std::string_view name) const {
    const size_t colon = name.find(':');
    if (colon == std::string_view::npos) return nullptr;
    const std::string_view prefix = name.substr(0, colon), rest = name.substr(colon + 1);
    const size_t slash = rest.find('/');
    // Without a slash the whole rest is the family, since substr cuts a length of npos at the end
    // of the text.
    const std::string_view family = rest.substr(0, slash);
    const std::string_view words =
        slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    auto templ = [&](std::string_view n) -> const SpriteTemplate* { return FindTemplate(n); };
    // Returns a copy, so the rules below can recolour it without touching the library's palette.
    auto paletteOf = [&](const SpriteTemplate& t) {
        const Palette* p = t.palette.empty() ? nullptr : FindPalette(t.palette);
        return p ? *p : Palette{};
    };

    // Empty words are accepted here, unlike for sprites, and give the portrait without described
    // colours. A second slash does not fit the pattern.
    if (prefix == "face")
        return words.find('/') == std::string_view::npos
                   ? ComposeDescribed(family, words, true, std::string(name))
                   : nullptr;

    if (prefix == "sprite" && family == "tech" && !words.empty()) {
        // Technique looks: the longest leading words naming a template, the rest colours.
        std::vector<std::string_view> t = Split(words);
        const SpriteTemplate* shape = nullptr;
        size_t used = 0;
        // Tries the longest run of words first. For "a-b-red" it asks for "tech:a-b-red", then
        // "tech:a-b", then "tech:a". If the second exists, `used` is 2 and "red" is left over as a
        // colour.
        for (size_t n = t.size(); n > 0 && !shape; --n) {
            std::string candidate = "tech:";
            for (size_t i = 0; i < n; ++i) candidate += (i ? "-" : "") + std::string(t[i]);
            if ((shape = templ(candidate))) used = n;
        }
        if (!shape) {
            bool head = false, core = false;
            // Both words are looked for in the whole list, and "head" goes before "core" when both
            // occur.
            for (std::string_view w : t) head = head || w == "head", core = core || w == "core";
            shape = templ(head ? "tech:head" : core ? "tech:core" : "tech:orb");
            used = 0;  // the colours are picked out of every word
        }
        if (!shape) return nullptr;
        std::vector<Color> colours;
        for (size_t i = used; i < t.size(); ++i) {
            Color c;
            // Two-word colours are tried first, as in DescribeLook. Words that are no colour are
            // passed over, so they may stand between the others.
            if (i + 1 < t.size() && ColourOf(std::string(t[i]) + "-" + std::string(t[i + 1]), c)) {
                colours.push_back(c);
                ++i;
            } else if (ColourOf(t[i], c)) {
                colours.push_back(c);
            }
        }
        Palette p = paletteOf(*shape);
        // Without colour words the template keeps its authored palette. Otherwise the first colour
        // sets the glow, ring and body, and a second one sets the core. With one colour the core
        // is that colour mixed most of the way to white.
        if (!colours.empty()) {
            Color glow = colours[0];
            p["glow"] = {glow.r, glow.g, glow.b, 0.88f};
            // The edge has the glow's own colour at zero alpha, so the fade outward changes the
            // transparency and not the hue.
            p["glowEdge"] = {glow.r, glow.g, glow.b, 0.0f};
            p["ring"] = LerpColor(glow, Color::White(), 0.55f);
            p["body"] = glow;
            p["core"] = colours.size() > 1 ? colours[1] : LerpColor(glow, Color::White(), 0.85f);
        }
        return Build(*shape, p, {}, false, std::string(name));
    }

    // Descriptive words are one hyphenated word list: no further slashes, not a number.
    const bool descriptive = !words.empty() && words.find('/') == std::string_view::npos &&
                             !(words[0] >= '0' && words[0] <= '9') && words[0] != '-';
    // A name whose words start with a digit, such as "sprite:x/2", gives null here instead of
    // being read as a description.
    if (prefix == "sprite")
        return descriptive ? ComposeDescribed(family, words, false, std::string(name)) : nullptr;

    if (prefix == "tile") {
        // "basalt-ground", "ice-ledge", "packed-snow": a kind word picks the shape, the others colour it.
        std::vector<std::string_view> t = Split(rest);
        const SpriteTemplate* shape = nullptr;
        // Searches from the last word backwards, since the kind usually ends the name:
        // "basalt-ground" asks for "tile:ground" first. Testing i before lowering it ends the loop
        // at zero without the unsigned counter wrapping round.
        for (size_t i = t.size(); i-- > 0 && !shape;) shape = templ("tile:" + std::string(t[i]));
        if (!shape) shape = templ("tile:ground");
        if (!shape) return nullptr;
        Palette p = paletteOf(*shape);
        struct Material {
            std::string_view word;
            uint32_t top, body, edge;
        };
        static constexpr Material kMaterials[] = {
            {"basalt", 0x5a5a64, 0x34343c, 0x24242a}, {"ember", 0xe0521e, 0x5a2a22, 0x3a1a16},
            {"cloud", 0xffffff, 0xdfe8f5, 0xb8c8e0},  {"ice", 0xd8f6ff, 0x8fd0ea, 0x5aa8cc},
            {"mossy", 0x5fb84a, 0x7a5a3a, 0x54402a},  {"moss", 0x5fb84a, 0x7a5a3a, 0x54402a},
            {"snow", 0xfafcff, 0xc8d8ea, 0x9ab0cc},   {"sand", 0xe8c07a, 0xb8834a, 0x8a6034},
            {"stone", 0x9a9aa6, 0x6a6a76, 0x4a4a56},  {"lava", 0xff6a1a, 0x5a1a12, 0x3a0e0a},
        };
        // Materials are applied in word order and each sets all three colours, so in "mossy-stone"
        // the stone colours remain. If no word matches, the template's palette stays.
        for (std::string_view w : t)
            for (const Material& m : kMaterials)
                if (m.word == w) {
                    p["top"] = HexColor(m.top);
                    p["body"] = HexColor(m.body);
                    p["edge"] = HexColor(m.edge);
                }
        return Build(*shape, p, {}, false, std::string(name));
    }

    // Families of named pictures with an authored emblem ("badge:score/…" uses "badge:score",
    // "elo:…" uses "elo"), coloured by the name.
    auto emblemOf = [&](const SpriteTemplate& emblem) {
        Palette p = paletteOf(emblem);
        // The hue comes from a hash of the full name, so one name keeps its colours while its
        // neighbours usually get others. The accent lies 40 degrees further on, which means
        // HueColor is given values up to 399.
        const float hue = static_cast<float>(NameHash(name) % 360);
        p["main"] = HueColor(hue, 0.62f, 0.9f);
        p["accent"] = HueColor(hue + 40.0f, 0.45f, 1.0f);
        return Build(emblem, p, {}, false, std::string(name));
    };
    if (prefix != "icon") {
        const SpriteTemplate* emblem = templ(std::string(prefix) + ":" + std::string(family));
        // The two-part template is used only for names with a slash. "badge:score/x" tries
        // "badge:score" and then "badge", while "elo:1200" goes straight to "elo".
        if (!emblem || slash == std::string_view::npos) emblem = templ(prefix);
        return emblem ? emblemOf(*emblem) : nullptr;
    }

    if (prefix == "icon") {
        if (family == "group") {
            std::vector<std::string_view> t = Split(words);
            if (t.empty()) return nullptr;
            // The first word is the character and the others describe it: "x-red-gi" gives "x" and
            // "red-gi", the added 1 skipping the hyphen. With a single word that position would
            // lie past the end, where substr throws, so min holds it at the end and the
            // description is empty.
            return ComposeDescribed(t.front(), words.substr(std::min(words.size(), t.front().size() + 1)),
                                    true, std::string(name));
        }
        // An emblem authored for the family ("icon:mission"), coloured by the name.
        if (const SpriteTemplate* emblem = templ("icon:" + std::string(family))) return emblemOf(*emblem);
        if (words.empty() || words.find('/') != std::string_view::npos) return nullptr;
        // Anything else under "icon:" is a character's picture.
        const bool portrait = words.rfind("portrait", 0) == 0;
        // A leading "portrait" picks the cropped picture but stays among the words. DescribeLook
        // does not know it as a colour, style or part, so it changes no colour.
        return ComposeDescribed(family, words, portrait, std::string(name));
    }
    return nullptr;
}

}  // namespace engine

// Reading and validating data/art/*.json into the art library.
#include <algorithm>
#include <cmath>

#include "platform/json/Json.hpp"
#include "platform/render/ArtLibrary.hpp"
#include "platform/render/RichText.hpp"

namespace engine {

namespace {
// Inherited and own parts count together against this limit, so a sprite based on one of 200 parts
// may add at most 56. Several messages below spell these limits out as digits (256 parts, 512
// keys, 60 seconds, 1000 units), so a changed limit needs its message changed with it.
constexpr size_t kMaxParts = 256;
constexpr size_t kMaxPoints = 256;
constexpr size_t kMaxKeys = 512;
constexpr size_t kMaxNameLength = 128;
constexpr float kMaxStateSeconds = 60.0f;
// Bounds the size of a coordinate in either direction, and also the lengths read by Positive. The
// "center" and the points of a polygon are checked separately, so a finished corner may lie as far
// out as 2000.
constexpr float kMaxExtent = 1000.0f;

// The length is counted in bytes of the std::string, so a name with letters outside ASCII, written
// in UTF-8, reaches the limit before 128 letters.
std::string Name(const JsonReader& r) {
    std::string s = r.AsString();
    if (s.empty() || s.size() > kMaxNameLength)
        r.Fail("a name of 1 to " + std::to_string(kMaxNameLength) + " characters");
    return s;
}

Vector2 Vec2(const JsonReader& r) {
    auto a = r.AsArray();
    if (a.size() != 2) r.Fail("an array of two numbers [x, y]");
    Vector2 v{a[0].AsFloat(), a[1].AsFloat()};
    if (std::fabs(v.x) > kMaxExtent || std::fabs(v.y) > kMaxExtent) r.Fail("coordinates within ±1000");
    return v;
}

// The default stands in for an absent key alone. A key that is present but malformed still fails
// in Vec2 and does not fall back to the default.
Vector2 Vec2Or(const JsonReader& r, const std::string& key, Vector2 def) {
    return r.Has(key) ? Vec2(r.At(key)) : def;
}

// A name or an array of names ("pieces": "cape" or ["cape", "cloak"]).
std::vector<std::string> Names(const JsonReader& r, const std::string& key) {
    std::vector<std::string> out;
    // An absent key gives an empty list, the same result as an empty array, so callers cannot tell
    // the two apart.
    if (!r.Has(key)) return out;
    JsonReader v = r.At(key);
    if (v.node().is_string()) {
        out.push_back(Name(v));
        return out;
    }
    auto a = v.AsArray();
    if (a.size() > 64) v.Fail("a name or an array of up to 64 names");
    for (auto& n : a) out.push_back(Name(n));
    return out;
}

// A scale written as one number or as [x, y].
Vector2 ScaleOr(const JsonReader& r, const std::string& key, Vector2 def) {
    if (!r.Has(key)) return def;
    JsonReader v = r.At(key);
    // A single number is used for both axes, 1.5 becoming {1.5, 1.5}; anything else has to be a
    // pair that Vec2 accepts.
    Vector2 s = v.node().is_number() ? Vector2{v.AsFloat(), v.AsFloat()} : Vec2(v);
    // The sign is free, so -1 passes and mirrors an axis, while sizes near zero, which would
    // flatten the part, are refused. Both limits are exclusive. The test is a negated "within
    // range" so that a NaN, which fails every comparison, is refused as well.
    if (!(std::fabs(s.x) > 0.01f && std::fabs(s.x) < 20.0f && std::fabs(s.y) > 0.01f && std::fabs(s.y) < 20.0f))
        v.Fail("a scale between 0.01 and 20");
    return s;
}

float Positive(const JsonReader& r, const std::string& key) {
    float v = r.Float(key);
    // Written as !(v > 0) so that NaN fails together with zero and negative numbers. Exactly 1000
    // is still accepted.
    if (!(v > 0.0f) || v > kMaxExtent) r.At(key).Fail("a positive number up to 1000");
    return v;
}

// Vec2 has already held both sides to 1000, so what remains to check here is the lower end.
Vector2 PositiveSize(const JsonReader& r, const std::string& key) {
    Vector2 v = Vec2(r.At(key));
    if (!(v.x > 0) || !(v.y > 0)) r.At(key).Fail("a size [width, height] with both above 0");
    return v;
}

// Gives a finished colour with no palette lookup left for later, which is why a colour name is
// accepted here. Palettes and materials are read with it.
Color LiteralColor(const JsonReader& r) {
    std::string s = r.AsString();
    auto c = ParseColorValue(s);
    if (!c) r.Fail("a colour \"#RRGGBB\", \"#RRGGBBAA\" or a colour name");
    return *c;
}

// The first character decides. Text starting with '#' is parsed at once into the literal and
// leaves the key empty; other text is kept as a palette key, so "red" here means the palette's
// entry "red" and not a colour name. The code below tests for an empty key to tell a literal from
// a palette colour.
ColorRef ColorReference(const JsonReader& r) {
    std::string s = r.AsString();
    ColorRef ref;
    if (!s.empty() && s[0] == '#') {
        auto c = ParseColorValue(s);
        if (!c) r.Fail("a colour \"#RRGGBB\" or \"#RRGGBBAA\", or a palette colour name");
        ref.literal = *c;
    } else {
        if (s.empty() || s.size() > kMaxNameLength) r.Fail("a palette colour name or \"#RRGGBB[AA]\"");
        ref.key = s;
    }
    return ref;
}

BlendMode Blend(const JsonReader& r, const std::string& key) {
    std::string s = r.String(key, "alpha");
    if (s == "alpha") return BlendMode::Alpha;
    if (s == "add") return BlendMode::Additive;
    // There is no value to return after this line, so the function depends on Fail not returning.
    r.At(key).Fail("\"alpha\" or \"add\"");
}

// The caller sets the lower limit by shape: 3 points for a polygon, 2 for a polyline.
std::vector<Vector2> Points(const JsonReader& r, const std::string& key, size_t min) {
    auto arr = r.Array(key);
    if (arr.size() < min || arr.size() > kMaxPoints)
        r.At(key).Fail("an array of " + std::to_string(min) + " to " + std::to_string(kMaxPoints) +
                       " points");
    std::vector<Vector2> pts;
    for (auto& p : arr) pts.push_back(Vec2(p));
    return pts;
}

// The shape of a part, and a copy grown by `grow` for its outline.
void BuildShape(const JsonReader& r, float grow, Mesh& m) {
    const std::string shape = r.String("shape");
    const Vector2 c = Vec2Or(r, "center", {});
    // The grown copy is drawn in the single outline colour, so it is built without a gradient even
    // when the part has a "color2".
    const bool gradient = r.Has("color2") && grow == 0.0f;
    if (shape == "circle") {
        // The segment count is taken from the grown radius, so a thick outline gets the count that
        // fits its own size.
        float rad = Positive(r, "radius") + grow;
        AppendEllipse(m, c, rad, rad, CircleSegments(rad), gradient);
    } else if (shape == "ellipse") {
        Vector2 s = PositiveSize(r, "size");
        // "size" is the full width and height, hence the halves. A size of [4, 2] grown by 0.5
        // gives radii of 2.5 and 1.5.
        float rx = s.x * 0.5f + grow, ry = s.y * 0.5f + grow;
        AppendEllipse(m, c, rx, ry, CircleSegments(std::max(rx, ry)), gradient);
    } else if (shape == "rect") {
        Vector2 s = PositiveSize(r, "size");
        // Both sides of each axis grow, so the size takes grow twice: [4, 2] grown by 0.5 becomes
        // [5, 3] around the same centre.
        AppendRect(m, c, {s.x + 2 * grow, s.y + 2 * grow}, gradient);
    } else if (shape == "roundrect") {
        Vector2 s = PositiveSize(r, "size");
        // Without a "radius" the corners take a quarter of the shorter side, so a size of [8, 4]
        // gets a radius of 1. Zero is allowed.
        float rad = r.Float("radius", std::min(s.x, s.y) * 0.25f);
        if (rad < 0) r.At("radius").Fail("a radius of at least 0");
        // The corner radius grows with the box. This keeps the outline's corners around the same
        // centres as the fill's, so the border has one width around the bend.
        AppendRoundRect(m, c, {s.x + 2 * grow, s.y + 2 * grow}, rad + grow, gradient);
    } else if (shape == "polygon") {
        auto pts = Points(r, "points", 3);
        if (grow > 0) {
            // Push each corner away from the centre of the outline's box.
            float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
            for (Vector2 p : pts) {
                x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y),
                y1 = std::max(y1, p.y);
            }
            Vector2 mid{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f};
            // The corner itself moves by exactly grow along the line from the centre, so an edge
            // moves by less. A corner at (1, 1) of a square centred on the origin, grown by 0.5,
            // lands near (1.35, 1.35), and the sides move out by about 0.35.
            for (Vector2& p : pts) p = p + (p - mid).normalized() * grow;
        }
        for (Vector2& p : pts) p += c;
        // A false result means the corners could not be made into a polygon, and it is reported
        // against "points" because the corner list is what has to change.
        if (!AppendPolygon(m, pts, gradient)) r.At("points").Fail("a simple polygon outline with some area");
    } else if (shape == "star") {
        int tips = r.IntInRange("tips", 3, 32);
        // Both radii take the same grow, so the star keeps its number of tips and its spin while
        // tips and notches move outward.
        float outer = Positive(r, "outer") + grow, inner = Positive(r, "inner") + grow;
        AppendStar(m, c, tips, inner, outer, r.Float("spin", 0.0f), gradient);
    } else if (shape == "ring") {
        // The radius stays as it is and the width takes grow twice, a width of 1 becoming 1.4 for
        // an outline of 0.2. The segment count comes from the unchanged radius, so the ring and
        // its outline are divided alike.
        float rad = Positive(r, "radius");
        float w = Positive(r, "width") + 2 * grow;
        AppendRing(m, c, rad, w, CircleSegments(rad), gradient);
    } else if (shape == "polyline") {
        // As with the ring, the points stay where they are and the line alone gets wider.
        // AppendPolyline is given no gradient flag, so "color2" does not change how this shape is
        // built.
        auto pts = Points(r, "points", 2);
        for (Vector2& p : pts) p += c;
        AppendPolyline(m, pts, Positive(r, "width") + 2 * grow, r.Bool("closed", false));
    } else {
        r.At("shape").Fail("one of circle, ellipse, rect, roundrect, polygon, star, ring, polyline");
    }
}

PartPose KeyPose(const JsonReader& k) {
    PartPose p;
    p.offset = {k.Float("x", 0.0f), k.Float("y", 0.0f)};
    p.rotation = k.Float("rot", 0.0f);
    // "s" is merely the default for the two axes, and "sx" or "sy" replaces it on its own axis:
    // "s" 2 with "sx" 3 gives {3, 2}. A key that sets none of them gets a scale of 1.
    float s = k.Float("s", 1.0f);
    p.scale = {k.Float("sx", s), k.Float("sy", s)};
    p.alpha = k.Float("alpha", 1.0f);
    if (p.alpha < 0 || p.alpha > 1) k.At("alpha").Fail("an alpha from 0 to 1");
    return p;
}

}  // namespace

/// Parses documents into an ArtLibrary (friend of the library).
class ArtLoader {
public:
    // The library is held by reference and has to outlive the loader. The file name is kept
    // because it goes into every recorded reference, so that a problem found later can still name
    // its file.
    ArtLoader(ArtLibrary& lib, std::string file) : lib_(lib), file_(std::move(file)) {}

    // Section names are checked before any section is read, so a misspelt section stops the
    // document before the library has changed. The sections are then read in the fixed order
    // below, whatever their order in the document.
    void Document(const Json& doc) {
        JsonReader root(doc, file_);
        root.RequireObject();
        for (const auto& [key, value] : doc.items()) {
            if (key != "palettes" && key != "sprites" && key != "materials" && key != "controllers" &&
                key != "looks" && key != "aliases" && key != "comment")
                root.At(key).Fail(
                    "one of the sections palettes, sprites, materials, controllers, looks, aliases");
        }
        if (root.Has("palettes")) Palettes(root.At("palettes"));
        if (root.Has("materials")) Materials(root.At("materials"));
        if (root.Has("controllers")) Controllers(root.At("controllers"));
        if (root.Has("sprites")) Sprites(root.At("sprites"));
        if (root.Has("looks")) Looks(root.At("looks"));
        // Aliases come after sprites because an alias name is compared with the sprites known so
        // far, and those of the same document must already be among them.
        if (root.Has("aliases")) Aliases(root.At("aliases"));
    }

private:
    // The map belongs to the library and holds the entries of files loaded earlier, so a name used
    // in two files fails here instead of replacing the first definition.
    template <class Map>
    void Unique(const Map& m, const std::string& name, const JsonReader& at, const char* what) {
        if (m.count(name))
            at.Fail(std::string("a ") + what + " name not defined before (\"" + name + "\" is)");
    }

    // Reads every entry of a section with `read(name, entry)`, each checked first to be an object
    // (when `object`) and then to be new to `known`.
    template <class Map, class Read>
    void Entries(const JsonReader& r, const Map& known, const char* what, bool object, Read&& read) {
        r.RequireObject();
        for (const auto& [name, body] : r.node().items()) {
            JsonReader entry = r.At(name);
            if (object) entry.RequireObject();
            Unique(known, name, entry, what);
            read(name, entry);
        }
    }

    void Palettes(const JsonReader& r) {
        // The object check is left to PaletteBody, which makes it itself because looks call it
        // directly for their own palettes.
        Entries(r, lib_.palettes_, "palette", false, [&](const std::string& name, const JsonReader& p) {
            lib_.palettes_[name] = PaletteBody(p);
        });
    }

    // Values are literal colours, so one palette entry cannot refer to another. Both named
    // palettes and the palettes inside looks are read here.
    Palette PaletteBody(const JsonReader& p) {
        p.RequireObject();
        Palette pal;
        for (const auto& [key, v] : p.node().items()) pal[key] = LiteralColor(p.At(key));
        return pal;
    }

    void Materials(const JsonReader& r) {
        Entries(r, lib_.materials_, "material", true, [&](const std::string& name, const JsonReader& m) {
            Material mat;
            mat.name = name;
            if (m.Has("color")) mat.color = LiteralColor(m.At("color"));
            if (m.Has("startColor")) mat.startColor = LiteralColor(m.At("startColor"));
            // This has to follow the reading of "startColor": without an "endColor" the material
            // ends in its own start colour at zero alpha, so it fades out without changing hue.
            mat.endColor =
                m.Has("endColor") ? LiteralColor(m.At("endColor")) : FadeAlpha(mat.startColor, 0.0f);
            if (m.Has("core")) mat.coreColor = LiteralColor(m.At("core"));
            mat.blend = Blend(m, "blend");
            if (m.Has("sprite")) {
                mat.sprite = Name(m.At("sprite"));
                // The sprite cannot be looked up yet, as sprites are read after materials and may
                // sit in a later file. The name is recorded for Validate instead.
                lib_.references_.push_back({file_, m.path() + ".sprite", "sprite", mat.sprite});
            }
            lib_.materials_[name] = mat;
        });
    }

    void Controllers(const JsonReader& r) {
        Entries(r, lib_.controllers_, "controller", true, [&](const std::string& name, const JsonReader& c) {
            lib_.controllers_[name] = Controller(c, name);
        });
    }

    // Turns names into indices. States are numbered in the order they are walked, animated parts
    // in the order the tracks first mention them, and each state's tracks are then indexed by part
    // number. The "next" name is checked but stays a name, while the default and the triggers
    // become state indices.
    std::shared_ptr<const AnimatorController> Controller(const JsonReader& c, const std::string& name) {
        auto ctl = std::make_shared<AnimatorController>();
        ctl->name = name;
        ctl->blendTime = c.Float("blend", 0.08f);
        if (ctl->blendTime < 0 || ctl->blendTime > 2) c.At("blend").Fail("a blend time from 0 to 2 seconds");
        JsonReader states = c.At("states");
        states.RequireObject();
        if (states.node().empty()) states.Fail("at least one state");
        // First pass: names, so that "next" and the triggers may name any state.
        for (const auto& [sname, body] : states.node().items()) {
            AnimState st;
            st.name = sname;
            ctl->states.push_back(std::move(st));
        }
        // The second walk visits the states in the same order as the first, so counting along
        // pairs each JSON entry with the AnimState already made for it.
        size_t si = 0;
        for (const auto& [sname, body] : states.node().items()) {
            JsonReader s = states.At(sname);
            s.RequireObject();
            // This reference stays valid because the list of states no longer grows during the
            // second pass.
            AnimState& st = ctl->states[si++];
            st.duration = s.Float("duration", 1.0f);
            if (!(st.duration > 0) || st.duration > kMaxStateSeconds)
                s.At("duration").Fail("a duration above 0 and up to 60 seconds");
            st.loop = s.Bool("loop", true);
            st.next = s.String("next", "");
            if (!st.next.empty() && ctl->FindState(st.next) < 0)
                s.At("next").Fail("the name of a state of this controller");
            // A state without tracks is allowed; it still gets one empty track per part after the
            // loop.
            if (!s.Has("tracks")) continue;
            JsonReader tracks = s.At("tracks");
            tracks.RequireObject();
            for (const auto& [part, keysJson] : tracks.node().items()) {
                JsonReader kr = tracks.At(part);
                auto keys = kr.AsArray();
                if (keys.empty() || keys.size() > kMaxKeys) kr.Fail("an array of 1 to 512 keys");
                // Part numbers are shared by the whole controller, so a part already met in
                // another state keeps its number here.
                int pi = ctl->FindPart(part);
                if (pi < 0) {
                    ctl->parts.push_back(part);
                    pi = static_cast<int>(ctl->parts.size()) - 1;
                }
                // The part number can lie beyond the tracks this state has so far. If its first
                // track is for part 2, the list grows to three entries and the first two stay
                // empty.
                if (st.tracks.size() <= static_cast<size_t>(pi)) st.tracks.resize(pi + 1);
                std::vector<PoseKey> out;
                // Starting below zero lets the first key sit at time 0.
                float last = -1.0f;
                for (auto& k : keys) {
                    k.RequireObject();
                    PoseKey key;
                    key.t = k.Float("t", 0.0f);
                    // Times may repeat, as only a step backwards is refused, so two keys can share
                    // one moment. The small allowance lets a key at the very end of the state pass
                    // despite float rounding. A key without "t" counts as time 0, so it fits only
                    // where no later time came before it.
                    if (key.t < last || key.t < 0 || key.t > st.duration + 1e-4f)
                        k.At("t").Fail("key times in order within the state's duration");
                    last = key.t;
                    key.pose = KeyPose(k);
                    out.push_back(key);
                }
                st.tracks[pi] = std::move(out);
            }
        }
        // Later states may have added parts after an earlier state was read. If the first state
        // knew two parts and the second brought a third, the first grows from two tracks to three.
        // From here on each state has exactly one track, possibly empty, per part.
        for (AnimState& st : ctl->states) st.tracks.resize(ctl->parts.size());
        // Without a "default" the first state is used. front() has an element because an empty
        // "states" was refused above.
        std::string def = c.String("default", ctl->states.front().name);
        ctl->defaultState = ctl->FindState(def);
        if (ctl->defaultState < 0) c.At("default").Fail("the name of a state of this controller");
        if (c.Has("triggers")) {
            JsonReader t = c.At("triggers");
            t.RequireObject();
            for (const auto& [trigger, target] : t.node().items()) {
                std::string stateName = Name(t.At(trigger));
                int idx = ctl->FindState(stateName);
                if (idx < 0) t.At(trigger).Fail("the name of a state of this controller");
                // Stores the index and not the name, so the order of the states must not change
                // after this.
                ctl->triggers[trigger] = idx;
            }
        }
        return ctl;
    }

    void Sprites(const JsonReader& r) {
        Entries(r, lib_.templates_, "sprite", true, [&](const std::string& name, const JsonReader& s) {
            SpriteTemplate t;
            t.name = name;
            t.file = file_;
            if (s.Has("base")) {
                // A sprite made from an earlier one: same parts, its own palette or controller.
                std::string base = Name(s.At("base"));
                // The search covers sprites of earlier files as well as those already read from
                // this one. A sprite cannot be its own base, since it enters the map after its
                // parts are read.
                auto b = lib_.templates_.find(base);
                if (b == lib_.templates_.end())
                    s.At("base").Fail("the name of a sprite defined before this one");
                // The copied parts come first and keep their order, so the parent indices inside
                // them stay right. The meshes are held by shared pointers, so the copies use the
                // base's geometry.
                t.parts = b->second.parts;
                t.palette = b->second.palette;
                t.controller = b->second.controller;
            }
            // Has to come after the base is copied: the inherited palette is the default, and a
            // "palette" of this sprite replaces it. The controller below works the same way.
            t.palette = s.String("palette", t.palette);
            // Inherited parts must find their colours in this sprite's palette too.
            for (const SpritePart& part : t.parts)
                for (const ColorRef* ref : {&part.fill, &part.fill2, &part.outlineColor})
                    if (!ref->key.empty())
                        lib_.references_.push_back(
                            {file_, s.path() + ".palette", "colour:" + name, ref->key});
            // An empty name means the sprite has no palette, so there is nothing to look up later.
            if (!t.palette.empty())
                lib_.references_.push_back({file_, s.path() + ".palette", "palette", t.palette});
            t.controller = s.String("controller", t.controller);
            if (!t.controller.empty())
                lib_.references_.push_back({file_, s.path() + ".controller", "controller", t.controller});
            // "parts" is required when nothing was inherited. With a base it may be left out,
            // which gives the same picture with another palette or controller.
            auto parts = t.parts.empty() ? s.Array("parts") : s.ArrayOrEmpty("parts");
            if ((t.parts.empty() && parts.empty()) || t.parts.size() + parts.size() > kMaxParts)
                s.At("parts").Fail("an array of 1 to 256 parts");
            // Parts are appended one at a time because Part searches those already in the template
            // for duplicate names and for parents.
            for (auto& p : parts) t.parts.push_back(Part(p, t));
            // The sprite is stored after its last part has been read, so a failure in one of them
            // leaves no half-read sprite in the library.
            lib_.templates_[name] = std::move(t);
        });
    }

    // Reads one part against the parts already in the template. Colour keys are recorded for
    // Validate, while names and parents are settled here.
    SpritePart Part(const JsonReader& p, const SpriteTemplate& t) {
        p.RequireObject();
        SpritePart part;
        part.name = p.String("name", "");
        // Parts without a name may occur repeatedly; uniqueness matters for named parts, inherited
        // ones included.
        if (!part.name.empty()) {
            if (part.name.size() > kMaxNameLength) p.At("name").Fail("a name of up to 128 characters");
            for (const SpritePart& other : t.parts)
                if (other.name == part.name) p.At("name").Fail("a part name not used before in this sprite");
        }
        if (p.Has("parent")) {
            std::string parent = p.String("parent");
            // The search sees just the parts listed before this one, so a parent's index is lower
            // than its child's. That rules out loops and lets the parts be walked from front to
            // back with parents first.
            for (size_t i = 0; i < t.parts.size(); ++i)
                if (t.parts[i].name == parent) part.parent = static_cast<int>(i);
            if (part.parent < 0) p.At("parent").Fail("the name of a part listed earlier in this sprite");
        }
        part.position = Vec2Or(p, "at", {});
        part.rotation = p.Float("rotation", 0.0f);
        if (p.Has("scale")) {
            if (p.At("scale").node().is_number()) {
                float s = p.Float("scale");
                part.scale = {s, s};
            } else {
                part.scale = Vec2(p.At("scale"));
            }
        }
        auto mesh = std::make_shared<Mesh>();
        BuildShape(p, 0.0f, *mesh);
        part.mesh = mesh;
        part.fill = ColorReference(p.At("color"));
        // Without a "color2" both fills are the same colour, so the part is plain.
        part.fill2 = p.Has("color2") ? ColorReference(p.At("color2")) : part.fill;
        float shade = p.Float("shade", 1.0f);
        float alpha = p.Float("alpha", 1.0f);
        if (shade < 0 || shade > 4) p.At("shade").Fail("a shade from 0 to 4");
        if (alpha < 0 || alpha > 1) p.At("alpha").Fail("an alpha from 0 to 1");
        // Shade and alpha apply to both fills. The outline takes the alpha below but not the
        // shade, so a darkened part keeps its outline colour.
        for (ColorRef* c : {&part.fill, &part.fill2}) {
            c->shade = shade;
            c->alpha = alpha;
        }
        if (p.Has("outline")) {
            JsonReader o = p.At("outline");
            o.RequireObject();
            float w = Positive(o, "width");
            auto om = std::make_shared<Mesh>();
            // Builds the shape again from the part's own keys, not from the "outline" object,
            // which supplies just the width and the colour. The border is therefore the same shape
            // grown by that width.
            BuildShape(p, w, *om);
            part.outline = om;
            part.outlineColor = ColorReference(o.At("color"));
            part.outlineColor.alpha = alpha;
        }
        part.blend = Blend(p, "blend");
        if (p.Has("variant")) {
            std::string v = p.String("variant");
            size_t colon = v.find(':');
            // Both halves must have text. The first colon splits, so "a:b:c" means group "a" with
            // option "b:c".
            if (colon == std::string::npos || colon == 0 || colon + 1 == v.size())
                p.At("variant").Fail("a variant written \"group:option\"");
            part.variantGroup = v.substr(0, colon);
            part.variantOption = v.substr(colon + 1);
        }
        part.portrait = p.Bool("portrait", false);
        part.pieces = Names(p, "pieces");
        part.unless = Names(p, "unless");
        part.poseAs = p.String("pose", "");
        // Colour keys are checked against the sprite's palette once every file is read.
        for (auto [ref, key] : {std::pair{&part.fill, "color"}, std::pair{&part.fill2, "color2"},
                                std::pair{&part.outlineColor, "outline"}}) {
            // The kind carries the sprite's name after "colour:", which tells Validate whose
            // palette to search. Literal colours have an empty key and are skipped. A part without
            // "color2" records its fill key twice, and since "color" is recorded first, that is
            // the path a failure names.
            if (!ref->key.empty())
                lib_.references_.push_back({file_, p.path() + "." + key, "colour:" + t.name, ref->key});
        }
        return part;
    }

    void Aliases(const JsonReader& r) {
        Entries(r, lib_.aliases_, "alias", false, [&](const std::string& name, const JsonReader& a) {
            if (lib_.templates_.count(name)) a.Fail("an alias name that is not a sprite's");
            std::string to = Name(a);
            lib_.aliases_[name] = to;
            // The target may be a sprite or another alias from a file not yet read, so it is
            // looked up in Validate.
            lib_.references_.push_back({file_, a.path(), "alias", to});
        });
    }

    void Looks(const JsonReader& r) {
        Entries(r, lib_.looks_, "look", true, [&](const std::string& character, const JsonReader& l) {
            CharacterLook look;
            // The look's own object doubles as its base layer: "hair", "palette", "pieces" and
            // "size" stand beside "forms", "skins" and "build".
            look.base = Layer(l);
            for (const char* section : {"forms", "skins"}) {
                if (!l.Has(section)) continue;
                JsonReader sec = l.At(section);
                sec.RequireObject();
                for (const auto& [index, layer] : sec.node().items()) {
                    JsonReader lr = sec.At(index);
                    int i = -1;
                    try {
                        size_t used = 0;
                        // stoi stops at the first character that is not a digit, so "12a" would
                        // pass as 12. Comparing the characters used, 2, with the length, 3, turns
                        // it into -1. Text without a number and numbers too large for an int
                        // throw, and end up as -1 as well, so these cases share one message.
                        i = std::stoi(index, &used);
                        if (used != index.size()) i = -1;
                    } catch (const std::exception&) {
                        i = -1;
                    }
                    if (i < 0 || i > 999) lr.Fail("a form or skin index written as a number from 0 to 999");
                    (std::string_view(section) == "forms" ? look.forms : look.skins)[i] = Layer(lr);
                }
            }
            if (l.Has("build")) look.body = Build(l.At("build"));
            lib_.looks_[character] = std::move(look);
        });
    }

    // Reads one layer of a look. The look itself and each entry of "forms" and "skins" share this
    // format, so a key added here becomes available in all three places.
    CharacterLook::Layer Layer(const JsonReader& l) {
        l.RequireObject();
        CharacterLook::Layer layer;
        layer.hair = l.String("hair", "");
        if (l.Has("palette")) layer.palette = PaletteBody(l.At("palette"));
        layer.pieces = Names(l, "pieces");
        layer.size = l.Float("size", 1.0f);
        // Both ends are allowed, and the negated form also refuses NaN. Build uses the same range
        // for its own "size".
        if (!(layer.size >= 0.25f && layer.size <= 4.0f)) l.At("size").Fail("a size from 0.25 to 4");
        return layer;
    }

    BodyPlan Build(const JsonReader& b) {
        b.RequireObject();
        BodyPlan plan;
        plan.size = b.Float("size", 1.0f);
        if (!(plan.size >= 0.25f && plan.size <= 4.0f)) b.At("size").Fail("a size from 0.25 to 4");
        if (b.Has("parts")) {
            JsonReader parts = b.At("parts");
            parts.RequireObject();
            for (const auto& [name, body] : parts.node().items()) {
                JsonReader a = parts.At(name);
                a.RequireObject();
                PartAdjust adjust;
                adjust.offset = Vec2Or(a, "at", {});
                adjust.rotation = a.Float("rotation", 0.0f);
                // Both scales default to 1 on each axis, so an entry that sets just "at" or
                // "rotation" leaves the part's size alone.
                adjust.scale = ScaleOr(a, "scale", {1.0f, 1.0f});
                adjust.mesh = ScaleOr(a, "mesh", {1.0f, 1.0f});
                plan.parts[name] = adjust;
            }
        }
        if (b.Has("colors")) {
            JsonReader colors = b.At("colors");
            colors.RequireObject();
            for (const auto& [part, key] : colors.node().items()) {
                // The value is the name of a palette colour, not a literal one. It is recorded
                // against the fighter rig's sprite, because a body plan adjusts that rig and its
                // colours come from the rig's palette.
                plan.colors[part] = Name(colors.At(part));
                lib_.references_.push_back({file_, colors.At(part).path(),
                                            "colour:" + std::string(ArtLibrary::kFighterRig), plan.colors[part]});
            }
        }
        return plan;
    }

public:
    /// Reads `doc` into `lib` and forgets what the library resolved before.
    static void Load(ArtLibrary& lib, const Json& doc, std::string file) {
        // The document is read before the lock is taken. Afterwards both caches are emptied: a
        // cached picture may have been built from older data, and a name noted as missing may
        // exist now.
        ArtLoader(lib, std::move(file)).Document(doc);
        std::lock_guard lock(lib.cacheMutex_);
        lib.cache_.clear();
        lib.missing_.clear();
    }

private:
    ArtLibrary& lib_;
    std::string file_;
};

// References are recorded but not checked here, because they may point into files still to come. A
// caller who loads single files has to call Validate after the last one.
void ArtLibrary::LoadFile(const std::filesystem::path& file) {
    ArtLoader::Load(*this, LoadJsonFile(file), file.string());
}

void ArtLibrary::LoadText(std::string_view json, const std::string& fileName) {
    auto doc = ParseJson(json);
    // ParseJson reports bad text with an empty result, which becomes the same DataError as other
    // faults in the data, with "$" as the path of the whole document.
    if (!doc) throw DataError(fileName, "$", "valid JSON");
    ArtLoader::Load(*this, *doc, fileName);
}

void ArtLibrary::LoadFolder(const std::filesystem::path& folder) {
    // The overloads taking an error code do not throw, so a folder that does not exist is reported
    // as a DataError like other bad data.
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        throw DataError(folder.string(), "$", "a folder of art files");
    std::vector<std::filesystem::path> files;
    // The plain iterator does not enter subfolders, so just the files directly in the folder are
    // taken.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    // The iterator gives files in no fixed order. Sorting makes the load order repeatable, and it
    // matters because a "base" must name a sprite read earlier: a base in a.json can serve a
    // sprite in b.json, but not the other way round.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) LoadFile(f);
    // Runs once after the last file, so apart from "base" a reference may point to a file that
    // sorts later.
    Validate();
}

// Walks the references in the order they were recorded and throws at the first one that leads
// nowhere. The list keeps growing over loads, so a later call checks the earlier files again too.
void ArtLibrary::Validate() const {
    for (const Reference& ref : references_) {
        if (ref.kind == "palette") {
            if (!palettes_.count(ref.name))
                throw DataError(ref.file, ref.path,
                                "the name of a palette (\"" + ref.name + "\" is not one)");
        } else if (ref.kind == "controller") {
            if (!controllers_.count(ref.name))
                throw DataError(ref.file, ref.path,
                                "the name of a controller (\"" + ref.name + "\" is not one)");
        } else if (ref.kind == "alias") {
            // An alias stands for a sprite or another alias (at most four deep, without loops).
            std::string at = ref.name;
            // The walk starts at the alias's target and takes at most four further steps. The
            // count is what ends a loop such as a to b to a, which would otherwise run forever.
            int depth = 0;
            while (aliases_.count(at) && depth < 4) at = aliases_.at(at), ++depth;
            if (!templates_.count(at))
                throw DataError(
                    ref.file, ref.path,
                    "the name of a sprite or of an alias leading to one (\"" + ref.name + "\" is neither)");
        } else if (ref.kind == "sprite") {
            if (!templates_.count(ref.name))
                throw DataError(ref.file, ref.path, "the name of a sprite (\"" + ref.name + "\" is not one)");
        } else if (ref.kind.rfind("colour:", 0) == 0) {
            // Skips the seven characters of "colour:", leaving the name of the sprite whose
            // palette is searched.
            auto t = templates_.find(ref.kind.substr(7));
            // Stays null when the sprite is unknown, has no palette or names one that does not
            // exist. Each of these fails below, so a sprite without a palette can use literal
            // colours only.
            const Palette* pal = nullptr;
            if (t != templates_.end() && !t->second.palette.empty()) {
                auto p = palettes_.find(t->second.palette);
                if (p != palettes_.end()) pal = &p->second;
            }
            if (!pal || !pal->count(ref.name))
                throw DataError(
                    ref.file, ref.path,
                    "a colour of the sprite's palette or \"#RRGGBB[AA]\" (\"" + ref.name + "\" is neither)");
        }
    }
}

}  // namespace engine

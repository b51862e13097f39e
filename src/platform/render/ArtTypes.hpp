#pragma once
// Authored art records: procedural sprites (named parts with shapes and palette colours), palettes,
// materials and animator controllers (trigger names mapped to poses over time).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Geometry.hpp"
#include "platform/render/RenderTypes.hpp"

namespace engine {

/// Colour names of a sprite mapped to colours ("skin", "hair", "gi", ...).
using Palette = std::map<std::string, Color, std::less<>>;

/// A colour as authored: a palette key, or a literal colour when `key` is empty; then shaded.
struct ColorRef {
    std::string key;
    Color literal = Color::White();
    float shade = 1.0f;  ///< multiplies red, green and blue
    float alpha = 1.0f;  ///< multiplies alpha
    /// The colour under `palette` (a missing key gives magenta, which loading never lets through).
    Color Resolve(const Palette& palette) const;
};

/// One named piece of a sprite, drawn in list order.
struct SpritePart {
    std::string name;
    int parent = -1;        ///< index of an earlier part whose motion this one follows
    Vector2 position;       ///< origin relative to the parent's origin (or the sprite's)
    float rotation = 0.0f;  ///< degrees, counter-clockwise
    Vector2 scale{1.0f, 1.0f};
    std::shared_ptr<const Mesh> mesh;     ///< the filled shape around the part's origin
    std::shared_ptr<const Mesh> outline;  ///< a larger copy drawn first, or null
    ColorRef fill, fill2, outlineColor;   ///< fill2 colours slot 1 of the mesh (gradients)
    BlendMode blend = BlendMode::Alpha;
    std::string variantGroup, variantOption;  ///< drawn only when the sprite picks this option
    std::vector<std::string> pieces;  ///< drawn only when the figure wears one of these (empty: always)
    std::vector<std::string> unless;  ///< left out when the figure wears one of these
    std::string poseAs;               ///< moves with the poses of this part instead of its own name's
    bool portrait = false;                    ///< part of the head-and-shoulders picture
};

/// A sprite ready to draw: parts with concrete colours and the local bounds of its geometry.
struct SpriteDescriptor {
    std::string name;
    std::vector<SpritePart> parts;            ///< the parts kept after choosing variants
    std::vector<Color> fill, fill2, outline;  ///< resolved colours, one per part
    RectF bounds;                             ///< local bounds at rest (y up)
    std::string controller;                   ///< the animator controller authored with it (may be empty)
};

/// A named look for trails and backgrounds.
struct Material {
    std::string name;
    Color color = Color::White();       ///< tint of a sprite drawn with this material
    Color startColor = Color::White();  ///< trail colour at the newest point
    Color endColor = {1, 1, 1, 0};      ///< trail colour at the oldest point
    Color coreColor = Color::Clear();   ///< a bright inner strip of a trail (clear: none)
    BlendMode blend = BlendMode::Alpha;
    std::string sprite;  ///< a sprite the material draws (backgrounds), may be empty
};

/// The offsets a pose applies to a part (or, for the root track "*", to the whole sprite).
struct PartPose {
    Vector2 offset;
    float rotation = 0.0f;
    Vector2 scale{1.0f, 1.0f};
    float alpha = 1.0f;
    static PartPose Lerp(const PartPose& a, const PartPose& b, float t);
};

/// One key of a track: the pose at time `t` (seconds from the state's start).
struct PoseKey {
    float t = 0.0f;
    PartPose pose;
};

/// One state of a controller: tracks of keys per part, played once or looped.
struct AnimState {
    std::string name;
    float duration = 1.0f;
    bool loop = true;
    std::string next;  ///< state entered when a one-shot state ends (empty: hold the last pose)
    std::vector<std::vector<PoseKey>> tracks;  ///< per controller part (empty: rest pose)
    /// The pose of controller part `part` at `time`.
    PartPose Sample(size_t part, float time) const;
};

/// An authored animation controller: states, a default state and the trigger table.
struct AnimatorController {
    std::string name;
    std::vector<std::string> parts;  ///< part names any state animates ("*" is the whole sprite)
    std::vector<AnimState> states;
    std::map<std::string, int, std::less<>> triggers;  ///< trigger name → state index
    int defaultState = 0;
    float blendTime = 0.08f;  ///< seconds over which a new state blends in
    /// Index of the state named `name`, or -1.
    int FindState(std::string_view name) const;
    /// Index of the part named `name`, or -1.
    int FindPart(std::string_view name) const;
};

}  // namespace engine

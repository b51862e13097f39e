/*
 * Loads JSON text and reads typed values from it, reporting faults as a DataError that names the
 * file, the place and what was expected. A JsonReader is a light view: a pointer to a node plus
 * the path that led there. At returns a reader for a child with the path extended, such as
 * "$.units[2]", and the As methods check the type before converting. The keyed getters combine
 * Has, At and an As method, so a default replaces only an absent member.
 */
#include "platform/json/Json.hpp"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace engine {

// The base class is initialised first, so the message is built before the strings are moved into
// the members.
DataError::DataError(std::string file, std::string path, std::string expected)
    : std::runtime_error(file + ": at " + path + ": expected " + expected),
      file_(std::move(file)),
      path_(std::move(path)),
      expected_(std::move(expected)) {}

Json LoadJsonFile(const std::filesystem::path& file) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    // Catches directories and devices. A missing path passes this test and gets the "cannot open
    // it" message further down.
    if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        throw DataError(file.string(), "$", "a readable JSON file (it is not a regular file)");
    }
    // Checked before reading, so an oversized file is never loaded into memory. If the size cannot
    // be determined, the open below decides.
    const auto size = std::filesystem::file_size(file, ec);
    if (!ec && size > kMaxDataFileBytes) {
        throw DataError(file.string(), "$",
                        "a data file of at most " + std::to_string(kMaxDataFileBytes >> 20) + " MiB (it has " +
                            std::to_string(size) + " bytes)");
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) throw DataError(file.string(), "$", "a readable JSON file (cannot open it)");
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        return Json::parse(ss.str());
    } catch (const nlohmann::json::parse_error& e) {
        // e.byte is the offset of the fault; turn it into line:column for the author.
        std::string text = ss.str();
        size_t line = 1, col = 1;
        for (size_t i = 0; i + 1 < e.byte && i < text.size(); ++i) {
            if (text[i] == '\n') {
                ++line;
                col = 1;
            } else {
                ++col;
            }
        }
        throw DataError(file.string(), "line " + std::to_string(line) + ", column " + std::to_string(col),
                        "valid JSON");
    } catch (const nlohmann::json::exception& e) {
        // Valid syntax the library still cannot hold, such as a number beyond double (1e999).
        std::string what = e.what();
        if (what.size() > 120) what = what.substr(0, 120) + "...";
        throw DataError(file.string(), "$", "values the game can hold (" + what + ")");
    }
}

// With exceptions switched off, the parser marks bad input as discarded instead of throwing.
std::optional<Json> ParseJson(std::string_view text) {
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

// Writes compact text on one line. Invalid UTF-8 is written as the replacement character, where
// the default handler would throw.
std::string ToJsonText(const Json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

// Keeps only the node's address, so the document must outlive this reader and those derived from
// it.
JsonReader::JsonReader(const Json& node, std::string file, std::string path)
    : node_(&node), file_(std::move(file)), path_(std::move(path)) {}

// Must never return normally: AsInt ends with this call and has no value to return after it.
void JsonReader::Fail(const std::string& expected) const { throw DataError(file_, path_, expected); }

void JsonReader::RequireObject() const {
    if (!node_->is_object()) Fail("an object");
}

// False for a node that is not an object, so the keyed getters then give their default. A member
// set to null counts as present and fails the type check.
bool JsonReader::Has(const std::string& key) const { return node_->is_object() && node_->contains(key); }

JsonReader JsonReader::At(const std::string& key) const {
    RequireObject();
    auto it = node_->find(key);
    // The error carries the path of the absent child, not of this object.
    if (it == node_->end()) throw DataError(file_, path_ + "." + key, "a member \"" + key + "\"");
    return JsonReader(*it, file_, path_ + "." + key);
}

JsonReader JsonReader::At(size_t index) const {
    if (!node_->is_array()) Fail("an array");
    if (index >= node_->size())
        throw DataError(file_, path_ + "[" + std::to_string(index) + "]", "an element at this index");
    return JsonReader((*node_)[index], file_, path_ + "[" + std::to_string(index) + "]");
}

std::string JsonReader::AsString() const {
    if (!node_->is_string()) Fail("a string");
    return node_->get<std::string>();
}

int JsonReader::AsInt() const {
    if (node_->is_number_integer()) {
        auto v = node_->get<int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) Fail("a 32-bit integer");
        return static_cast<int>(v);
    }
    if (node_->is_number_float()) {
        double d = node_->get<double>();
        // Accepts whole numbers written as decimals: 3.0 gives 3, while 3.5 falls through to Fail.
        // The magnitude test comes before the cast, which is undefined for a value that does not
        // fit.
        if (std::floor(d) == d && std::fabs(d) < 2147483647.0) return static_cast<int>(d);
    }
    Fail("an integer");
}

float JsonReader::AsFloat() const {
    // Integers pass too, so 3 reads as 3.0.
    if (!node_->is_number()) Fail("a number");
    double d = node_->get<double>();
    if (!std::isfinite(d)) Fail("a finite number");
    return static_cast<float>(d);
}

bool JsonReader::AsBool() const {
    if (!node_->is_boolean()) Fail("true or false");
    return node_->get<bool>();
}

std::vector<JsonReader> JsonReader::AsArray() const {
    if (!node_->is_array()) Fail("an array");
    std::vector<JsonReader> out;
    out.reserve(node_->size());
    for (size_t i = 0; i < node_->size(); ++i)
        out.emplace_back((*node_)[i], file_, path_ + "[" + std::to_string(i) + "]");
    return out;
}

std::string JsonReader::String(const std::string& key, const std::string& def) const {
    return Has(key) ? At(key).AsString() : def;
}
int JsonReader::Int(const std::string& key, int def) const { return Has(key) ? At(key).AsInt() : def; }
float JsonReader::Float(const std::string& key, float def) const { return Has(key) ? At(key).AsFloat() : def; }
bool JsonReader::Bool(const std::string& key, bool def) const { return Has(key) ? At(key).AsBool() : def; }

std::vector<JsonReader> JsonReader::ArrayOrEmpty(const std::string& key) const {
    return Has(key) ? At(key).AsArray() : std::vector<JsonReader>{};
}

// Both ends are allowed. Failing through At(key) makes the error name the member rather than the
// object. If the member is absent and the default lies outside the range, At itself throws and
// reports the missing member.
int JsonReader::IntInRange(const std::string& key, int lo, int hi) const {
    int v = Int(key);
    if (v < lo || v > hi)
        At(key).Fail("an integer from " + std::to_string(lo) + " to " + std::to_string(hi) + " (found " +
                     std::to_string(v) + ")");
    return v;
}

// The bound itself is accepted, and an absent member is handled as in IntInRange.
float JsonReader::FloatAtLeast(const std::string& key, float lo) const {
    float v = Float(key);
    if (v < lo) At(key).Fail("a number of at least " + std::to_string(lo));
    return v;
}

}  // namespace engine

/*
 * Keeps a plain list of pointers that it does not own and calls each entry in turn, the owners
 * being responsible for inserting and removing them.
 */
#include "techniques/ControllerUpdate.hpp"

#include <algorithm>

namespace arena {

void ControllerUpdate::InsertUpdate(IEasyUpdate* data) {
    if (data) updateData.push_back(data);
}

void ControllerUpdate::RemoveUpdate(IEasyUpdate* data) {
    auto it = std::find(updateData.begin(), updateData.end(), data);
    if (it != updateData.end()) updateData.erase(it);
}

bool ControllerUpdate::Contains(const IEasyUpdate* data) const {
    return std::find(updateData.begin(), updateData.end(), data) != updateData.end();
}

void ControllerUpdate::Update() {
    // An index is used because an insertion during the pass may reallocate the vector, which would
    // invalidate iterators.
    for (size_t i = 0; i < updateData.size(); ++i) updateData[i]->EasyUpdate();
}

}  // namespace arena

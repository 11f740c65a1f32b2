#pragma once

class TSDisplayElement;

// The state the slide editor's tool shows to the element it is editing.
class TSDisplayElementEditorDelegate {
public:
    virtual ~TSDisplayElementEditorDelegate() = default;
    virtual bool isEditing() const = 0;
    virtual bool isEditingElement(const TSDisplayElement* element) const = 0;
};

#pragma once

#include <QString>

class TSKeyedArchiver;
class TSKeyedUnarchiver;

// An object that archives itself by key. A class is unarchived only when it is
// registered by name with TSKeyedUnarchiver::registerClass, so an archive can
// never make the program build a class of its own choosing.
class TSCoding {
public:
    virtual ~TSCoding() = default;

    // The name the class is registered under; written into the archive.
    virtual QString classNameForCoder() const = 0;
    // Writes the object's values into coder.
    virtual void encodeWithCoder(TSKeyedArchiver& coder) const = 0;
    // Reads the object's values from coder into a freshly made object. False
    // refuses the archive: the decode then gives null.
    virtual bool initWithCoder(TSKeyedUnarchiver& coder) = 0;
};

#pragma once

class QMetaObject;

// A window shown off the screen (Qt::WA_DontShowOnScreen), to be laid out
// before it is needed, is visible to Qt; screen readers are told that it is
// not, so that they offer it only once it is on the screen.
namespace UnseenAccessible {

// For the windows of the given class; once per class is enough.
void Install(const QMetaObject &windowClass);

} // namespace UnseenAccessible

/*
 * Makes autoreleased touches; a holder must retain one to keep it.
 */
#include "eng/input/Touch.h"

namespace eng {

Touch* Touch::create(int id, const Vec2& location) {
    Touch* touch = new Touch(id, location);
    touch->autorelease();
    return touch;
}

}  // namespace eng

/*
 * Makes the one UnLockUtil on first use and keeps it.
 */
#include "kids/UnLockUtil.h"

UnLockUtil* UnLockUtil::shareUnlockUtil() {
    static UnLockUtil* s_instance = new UnLockUtil();
    return s_instance;
}

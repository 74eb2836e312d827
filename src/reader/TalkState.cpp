/*
 * Resets position and flag, leaving length, clip key and paper untouched.
 */
#include "TalkState.h"

namespace ljudora {

void restoreIdleState(TalkState& state)
{
    state.position.setText(TalkStartValues::position);
    state.prepared.setText(TalkStartValues::prepared);
}

} // namespace ljudora

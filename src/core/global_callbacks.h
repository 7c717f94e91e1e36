#pragma once

#include "core/callback_lists.h"

// Process-wide callback lists; the offerwall flows notify the OnAdjoe... ones.
class GlobalCallbacks
{
public:
    GlobalCallbacks() = delete;

    static CallbackGenerics::GenericVoidDelegate<bool> OnFacebookLoginStatusChanged;
    static CallbackGenerics::EmptyVoidDelegate OnAdjoeAgreeVerification;
    static CallbackGenerics::EmptyVoidDelegate OnAdjoeCancelVerification;
    static CallbackGenerics::EmptyVoidDelegate OnAdjoeVerificationSuccess;
    static CallbackGenerics::EmptyVoidDelegate OnAdjoeVerificationFailure;
    static CallbackGenerics::EmptyVoidDelegate OnAdjoeVerificationPending;
    static CallbackGenerics::EmptyVoidDelegate OnAdjoeVerificationTryAgain;

    // Empties every callback list of the process that holds callbacks, not only the ones above.
    static void UnregisterAll();
};

/*
 * Defines the static callback lists and a single call that empties them through the registry they
 * join on their first callback.
 */
#include "core/global_callbacks.h"

using CallbackGenerics::EmptyVoidDelegate;
using CallbackGenerics::GenericVoidDelegate;

// constinit: other translation units may register from their own static initialisers.
constinit GenericVoidDelegate<bool> GlobalCallbacks::OnFacebookLoginStatusChanged;
constinit EmptyVoidDelegate GlobalCallbacks::OnAdjoeAgreeVerification;
constinit EmptyVoidDelegate GlobalCallbacks::OnAdjoeCancelVerification;
constinit EmptyVoidDelegate GlobalCallbacks::OnAdjoeVerificationSuccess;
constinit EmptyVoidDelegate GlobalCallbacks::OnAdjoeVerificationFailure;
constinit EmptyVoidDelegate GlobalCallbacks::OnAdjoeVerificationPending;
constinit EmptyVoidDelegate GlobalCallbacks::OnAdjoeVerificationTryAgain;

// Works on the whole registry, so lists registered there from outside this class lose their
// callbacks as well.
void GlobalCallbacks::UnregisterAll()
{
    CallbackGenerics::CallbacksHolder::UnregisterAllDelegates();
}

/*
 * Checks when two callbacks count as equal, how lists call and drop them, and how the registry in
 * CallbacksHolder can empty all registered lists at once. Listeners write marks into the shared
 * `calls` vector, which tests compare with the expected order. A list joins the registry when it
 * goes from empty to its first callback, and leaves it when Unregister takes the last one or the
 * list is destroyed. The registry is global, so the fixture empties it around each test.
 */
#include "core/callback_lists.h"
#include "core/global_callbacks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace CallbackGenerics;

namespace {

// The log shared by all listeners and free functions here. A test clears it between two
// notifications to see the second one alone.
std::vector<std::string> calls;

// Each method leaves a different mark, such as A, A-other or A7, so the log shows both which
// target and which method ran.
struct Listener
{
    explicit Listener(std::string i_name = "") : name(std::move(i_name)) {}
    virtual ~Listener() = default;

    std::string name;

    void OnAction() { calls.push_back(name); }
    void OnOther() { calls.push_back(name + "-other"); }
    void OnInt(int i_value) { calls.push_back(name + std::to_string(i_value)); }
    virtual void OnVirtual() { calls.push_back(name + "-virtual"); }
    void OnConst() const { calls.push_back(name + "-const"); }
};

// Adds nothing, so that a method of the base can be bound to a target of a derived type.
struct DerivedListener : Listener
{
};

void FreeFunction()
{
    calls.push_back("free");
}
void OtherFreeFunction()
{
    calls.push_back("other-free");
}

// Counts entries by the list's address instead of only looking for one, because the same list can
// be registered twice.
std::ptrdiff_t RegistryCount(const RemovableDelegate& i_list)
{
    const auto& all = CallbacksHolder::allDelegates();
    return std::count(all.begin(), all.end(), &i_list);
}

// Other suites may leave lists registered; every test here starts from an empty registry.
class CallbackListsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CallbacksHolder::UnregisterAllDelegates();
        calls.clear();
    }
    // The global lists outlive the fixture. Their callbacks point at a, b and c, so they must be
    // dropped before those members are destroyed.
    void TearDown() override { CallbacksHolder::UnregisterAllDelegates(); }

    Listener a{"A"};
    Listener b{"B"};
    Listener c{"C"};
};

} // namespace

// Unregister finds its callback by this equality. Bound callbacks compare by target and method,
// plain functions by pointer, and anonymous ones are equal to nothing.
TEST(Callback, IdentityIsTargetAndMethodOrFunctionPointer)
{
    Listener a{"A"};
    Listener b{"B"};
    DerivedListener d;
    using C = Callback<>;
    struct Case
    {
        const char* what;
        C left;
        C right;
        bool equal;
    };
    const Case cases[] = {
        {"same target and method", C(&a, &Listener::OnAction), C(&a, &Listener::OnAction), true},
        {"other target", C(&a, &Listener::OnAction), C(&b, &Listener::OnAction), false},
        {"other method", C(&a, &Listener::OnAction), C(&a, &Listener::OnOther), false},
        {"virtual method", C(&a, &Listener::OnVirtual), C(&a, &Listener::OnVirtual), true},
        {"const method", C(&a, &Listener::OnConst), C(&a, &Listener::OnConst), true},
        {"inherited method", C(&d, &Listener::OnAction), C(&d, &Listener::OnAction), true},
        {"same function", C(&FreeFunction), C(&FreeFunction), true},
        {"other function", C(&FreeFunction), C(&OtherFreeFunction), false},
        {"function and method", C(&FreeFunction), C(&a, &Listener::OnAction), false},
        {"anonymous and its copy", C::Anonymous(&FreeFunction), C::Anonymous(&FreeFunction), false},
        {"anonymous and the function it wraps", C::Anonymous(&FreeFunction), C(&FreeFunction), false},
        {"two nulls", C(), C(), true},
        {"null and bound", C(), C(&FreeFunction), false},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(test.left == test.right, test.equal) << test.what;
        // Compared the other way round as well, since equality has to be symmetric for mixed kinds
        // too.
        EXPECT_EQ(test.right == test.left, test.equal) << test.what;
    }

    // An anonymous callback is not even equal to itself, so it cannot be found again for removal.
    const C anonymous = C::Anonymous([] {});
    EXPECT_FALSE(anonymous == anonymous);
    // A null target or a null function gives a callback that tests false, like a default one.
    EXPECT_FALSE(C(static_cast<Listener*>(nullptr), &Listener::OnAction));
    EXPECT_FALSE(C(static_cast<void (*)()>(nullptr)));
}

TEST_F(CallbackListsTest, NotifiesInRegistrationOrderAndUnregisterRemovesLastOccurrence)
{
    EmptyVoidDelegate list;
    list.Register({&a, &Listener::OnAction});
    list.Register({&b, &Listener::OnAction});
    list.Register({&a, &Listener::OnAction});

    list.NotifyAction();
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B", "A"}));

    // Takes the last A out of A, B, A and leaves A, B. Removing the first one instead would leave
    // B, A, which the check below would catch.
    list.Unregister({&a, &Listener::OnAction});
    calls.clear();
    list.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));
}

// Each Unregister here names something the list cannot match: another target, another method, a
// null callback and an anonymous one. Both callbacks must stay, and so must the single registry
// entry.
TEST_F(CallbackListsTest, UnregisteringUnknownNullOrAnonymousLeavesListUnchanged)
{
    EmptyVoidDelegate list;
    const auto anonymous = EmptyVoidDelegate::OnDelegatedAction::Anonymous([] { calls.push_back("anon"); });
    list.Register({&a, &Listener::OnAction});
    list.Register(anonymous);

    list.Unregister({&b, &Listener::OnAction});
    list.Unregister({&a, &Listener::OnOther});
    list.Unregister({});
    // This is the very object registered above, yet it stays in the list because anonymous
    // callbacks never match.
    list.Unregister(anonymous);

    list.NotifyAction();
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "anon"}));
    EXPECT_EQ(RegistryCount(list), 1);

    // Unregistering from a list that never held a callback must not bring it into the registry.
    EmptyVoidDelegate empty;
    empty.Unregister({&a, &Listener::OnAction});
    EXPECT_EQ(RegistryCount(empty), 0);
}

TEST_F(CallbackListsTest, RegistryHoldsListOnlyWhileItHasCallbacks)
{
    EmptyVoidDelegate list;
    EXPECT_EQ(RegistryCount(list), 0);

    list.Register({&a, &Listener::OnAction});
    list.Register({&b, &Listener::OnAction});
    // The second Register finds the list already filled, so no second entry is added.
    EXPECT_EQ(RegistryCount(list), 1);

    list.Unregister({&a, &Listener::OnAction});
    EXPECT_EQ(RegistryCount(list), 1);
    list.Unregister({&b, &Listener::OnAction});
    EXPECT_EQ(RegistryCount(list), 0);
    EXPECT_TRUE(list.IsEmpty());

    // A list that was emptied by Unregister can be used again and rejoins the registry.
    list.Register({&c, &Listener::OnAction});
    EXPECT_EQ(RegistryCount(list), 1);
    list.NotifyAction();
    EXPECT_EQ(calls, (std::vector<std::string>{"C"}));

    // A null callback neither joins the list nor the registry.
    EmptyVoidDelegate other;
    other.Register({});
    EXPECT_TRUE(other.IsEmpty());
    EXPECT_EQ(RegistryCount(other), 0);
}

// UnregisterAll on one list drops its callbacks but not its registry entry. The next Register
// finds the list empty and adds it once more, so the count goes from 1 to 2. Code that walks the
// registry must therefore cope with duplicates.
TEST_F(CallbackListsTest, OwnUnregisterAllKeepsListRegisteredAndReRegisteringAddsItAgain)
{
    GenericVoidDelegate<int> list;
    list.Register({&a, &Listener::OnInt});
    list.UnregisterAll();
    list.NotifyAction(1);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(RegistryCount(list), 1);

    list.Register({&b, &Listener::OnInt});
    EXPECT_EQ(RegistryCount(list), 2);

    // Emptying the registry removes both entries of the list and also its callback, so the
    // notification below reaches nobody.
    CallbacksHolder::UnregisterAllDelegates();
    EXPECT_EQ(RegistryCount(list), 0);
    list.NotifyAction(2);
    EXPECT_TRUE(calls.empty());
}

TEST_F(CallbackListsTest, ChangesDuringNotificationApplyFromTheNextOne)
{
    EmptyVoidDelegate list;
    // Removes itself and appends another listener while the list is calling it.
    struct SelfRemover
    {
        EmptyVoidDelegate* list;
        Listener* replacement;
        void OnAction()
        {
            calls.push_back("self");
            list->Unregister({this, &SelfRemover::OnAction});
            list->Register({replacement, &Listener::OnAction});
        }
    } remover{&list, &c};
    list.Register({&remover, &SelfRemover::OnAction});
    list.Register({&b, &Listener::OnAction});

    list.NotifyAction();
    // B still runs although the entry before it was just removed, and C waits for the next
    // notification. A walk over the live list could skip B or call C too early.
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "B"}));

    calls.clear();
    list.NotifyAction();
    EXPECT_EQ(calls, (std::vector<std::string>{"B", "C"}));
}

// The first callback deletes the list in the middle of its own notification. B must still be
// called, so NotifyAction cannot depend on the list's members once callbacks have started.
TEST_F(CallbackListsTest, CallbackMayDestroyTheListItIsNotifiedFrom)
{
    auto list = std::make_unique<EmptyVoidDelegate>();
    list->Register(EmptyVoidDelegate::OnDelegatedAction::Anonymous([&list] { list.reset(); }));
    list->Register({&b, &Listener::OnAction});

    list->NotifyAction();
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"B"}));
    // The destructor took the list out of the registry, although it ran inside a notification.
    EXPECT_TRUE(CallbacksHolder::allDelegates().empty());
}

// The exception reaches the caller of NotifyAction, and B, which comes after the thrower, is not
// called. Nothing is removed, so the next notification starts again from A.
TEST_F(CallbackListsTest, ThrowingCallbackStopsNotificationAndLeavesListUnchanged)
{
    EmptyVoidDelegate list;
    bool fail = true;
    list.Register({&a, &Listener::OnAction});
    // The flag is captured by reference, so clearing it later lets this same callback pass.
    list.Register(EmptyVoidDelegate::OnDelegatedAction::Anonymous([&fail] {
        calls.push_back("thrower");
        if (fail) throw std::runtime_error("callback failed");
    }));
    list.Register({&b, &Listener::OnAction});

    EXPECT_THROW(list.NotifyAction(), std::runtime_error);
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "thrower"}));

    fail = false;
    calls.clear();
    list.NotifyAction();
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "thrower", "B"}));
    EXPECT_EQ(RegistryCount(list), 1);
}

// Two local lists and two global ones, with different argument types, are emptied by one call. It
// works through the registry, so a list that is no member of GlobalCallbacks is emptied as well.
TEST_F(CallbackListsTest, UnregisterAllDelegatesEmptiesEveryListIncludingNonGlobalOnes)
{
    EmptyVoidDelegate local;
    GenericVoidDelegate<int> numbers;
    local.Register({&a, &Listener::OnAction});
    numbers.Register({&b, &Listener::OnInt});
    GlobalCallbacks::OnAdjoeAgreeVerification.Register({&c, &Listener::OnAction});
    GlobalCallbacks::OnFacebookLoginStatusChanged.Register(
        GenericVoidDelegate<bool>::OnDelegatedAction::Anonymous([](bool) { calls.push_back("facebook"); }));

    GlobalCallbacks::UnregisterAll();

    EXPECT_TRUE(CallbacksHolder::allDelegates().empty());
    local.NotifyAction();
    numbers.NotifyAction(3);
    GlobalCallbacks::OnAdjoeAgreeVerification.NotifyAction();
    GlobalCallbacks::OnFacebookLoginStatusChanged.NotifyAction(true);
    EXPECT_TRUE(calls.empty());
}

TEST_F(CallbackListsTest, DestroyedListLeavesTheRegistry)
{
    EmptyVoidDelegate survivor;
    survivor.Register({&a, &Listener::OnAction});
    // Holds only the address, to search the registry after the list is gone. It must not be
    // dereferenced then.
    const RemovableDelegate* gone = nullptr;
    {
        EmptyVoidDelegate doomed;
        gone = &doomed;
        doomed.Register({&b, &Listener::OnAction});
        // UnregisterAll between two registrations leaves two entries for this list, and its
        // destructor has to remove both of them.
        doomed.UnregisterAll();
        doomed.Register({&b, &Listener::OnAction});
        ASSERT_EQ(RegistryCount(doomed), 2);
    }
    const auto& all = CallbacksHolder::allDelegates();
    EXPECT_EQ(std::count(all.begin(), all.end(), gone), 0);
    EXPECT_EQ(RegistryCount(survivor), 1);

    // An entry left from the destroyed list would be a dangling pointer in this walk.
    CallbacksHolder::UnregisterAllDelegates();
    EXPECT_TRUE(survivor.IsEmpty());
}

TEST_F(CallbackListsTest, UnregisterAllDelegatesSurvivesAListDestroyedWhileEmptyingAnother)
{
    EmptyVoidDelegate first;
    auto owned = std::make_shared<EmptyVoidDelegate>();
    // Emptying `first` drops the last owner of `owned`, which comes after it in the registry.
    first.Register(EmptyVoidDelegate::OnDelegatedAction::Anonymous([keep = owned] {}));
    owned->Register({&b, &Listener::OnAction});
    // From here on, only the copy inside the lambda keeps the second list alive.
    owned.reset();
    ASSERT_EQ(CallbacksHolder::allDelegates().size(), 2u);

    // While the first list is being emptied, the second one's destructor takes its own entry out
    // of the registry. The walk must not hold on to entries it has read before.
    CallbacksHolder::UnregisterAllDelegates();
    EXPECT_TRUE(CallbacksHolder::allDelegates().empty());
    EXPECT_TRUE(first.IsEmpty());
}

TEST_F(CallbackListsTest, GenericDelegatePassesItsArgument)
{
    GenericVoidDelegate<int> numbers;
    numbers.Register({&a, &Listener::OnInt});
    numbers.Register({&b, &Listener::OnInt});
    // One call passes the same value to each callback in order, giving A7 and then B7.
    numbers.NotifyAction(7);
    EXPECT_EQ(calls, (std::vector<std::string>{"A7", "B7"}));

    GenericVoidDelegate<bool> flags;
    bool seen = false;
    flags.Register(
        GenericVoidDelegate<bool>::OnDelegatedAction::Anonymous([&seen](bool i_value) { seen = i_value; }));
    flags.NotifyAction(true);
    EXPECT_TRUE(seen);

    // Reference arguments reach the callback as the caller's object, not a copy.
    GenericVoidDelegate<std::vector<int>&> references;
    references.Register(GenericVoidDelegate<std::vector<int>&>::OnDelegatedAction::Anonymous(
        [](std::vector<int>& i_out) { i_out.push_back(1); }));
    std::vector<int> out;
    references.NotifyAction(out);
    EXPECT_EQ(out, (std::vector<int>{1}));
}

/*
 * Checks TComponent ownership, name lookup, free notification and class-name metadata using
 * TProbe, which records each Notification it receives and increments a caller-supplied counter
 * when it is destroyed.
 */
#include "platform/rtl/component.h"
#include "platform/rtl/exceptions.h"
#include <gtest/gtest.h>

namespace {
class TProbe : public TComponent {
    RTL_CLASS(TProbe, TComponent)
public:
    using TComponent::TComponent;
    std::vector<std::pair<TComponent*, TOperation>> Heard;
    int* DestroyedCount = nullptr;
    ~TProbe() override { if (DestroyedCount) ++*DestroyedCount; }
protected:
    // The base Notification runs first so that its own handling is kept; the probe only adds a
    // record.
    void Notification(TComponent* c, TOperation op) override {
        TComponent::Notification(c, op);
        Heard.push_back({c, op});
    }
};
}  // namespace

TEST(Component, OwnerFreesWhatItOwnsAndFindsByNameIgnoringCase) {
    int destroyed = 0;
    auto* owner = new TProbe(nullptr);
    auto* a = new TProbe(owner);
    a->SetName(QStringLiteral("GridDados"));
    a->DestroyedCount = &destroyed;
    auto* b = new TProbe(owner);
    b->DestroyedCount = &destroyed;
    EXPECT_EQ(owner->ComponentCount(), 2);
    EXPECT_EQ(owner->FindComponent(QStringLiteral("griddados")), a);
    EXPECT_EQ(owner->FindComponent(QStringLiteral("Other")), nullptr);
    // Names must be unique within one owner, ignoring case, and a name starting with a digit is
    // refused.
    EXPECT_THROW(b->SetName(QStringLiteral("GRIDDADOS")), EComponentError);
    EXPECT_THROW(b->SetName(QStringLiteral("1bad")), EComponentError);
    // Deleting the owner destroys both components it owns.
    delete owner;
    EXPECT_EQ(destroyed, 2);
}

TEST(Component, FreeNotificationTellsTheHolderWhenTheOtherDies) {
    TProbe holder(nullptr);
    auto* other = new TProbe(nullptr);
    // After this call, holder is told with opRemove when other is destroyed, even though holder
    // does not own it.
    holder.FreeNotification(other);
    delete other;
    ASSERT_EQ(holder.Heard.size(), 1u);
    EXPECT_EQ(holder.Heard[0].first, other);
    EXPECT_EQ(holder.Heard[0].second, TOperation::opRemove);
}

TEST(Component, ClassNamesCarryTheirParentChain) {
    TProbe p(nullptr);
    EXPECT_EQ(p.ClassName(), QStringLiteral("TProbe"));
    // IsKindOf matches an ancestor's class name ignoring case.
    EXPECT_TRUE(p.IsKindOf(QStringLiteral("tcomponent")));
    EXPECT_TRUE(p.InheritsFrom(TPersistent::StaticClass()));
    EXPECT_FALSE(p.IsKindOf(QStringLiteral("TDataSet")));
}

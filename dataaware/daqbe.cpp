/*
 * Builds the QBE dataset's cursor and registers its published properties. The engine runs the QBE
 * lines against the dataset's database handle. A password error leads to a prompt and a retry, and
 * the answer may then be copied into a named table. Changing the lines while the dataset is open
 * reopens it, so the new text runs.
 */
#include "daqbe.h"

#include "platform/ui/dialogs/dialogs.h"

namespace {

[[maybe_unused]] const bool kPublished = [] {
    using T = TdaQBE;
    TPublished<T> p;
    daPublishEngineSet(p);
    p.Strings("QBE", &T::QBE, &T::SetQBE)
        .String("AnswerTable", &T::AnswerTable, &T::SetAnswerTable)
        .Boolean("AuxiliaryTables", &T::AuxiliaryTables, &T::SetAuxiliaryTables)
        .Boolean("BlankAsZero", &T::BlankAsZero, &T::SetBlankAsZero)
        .Object<TComponent>("UpdateObject", &T::UpdateObject, &T::SetUpdateObject);
    return true;
}();

// The session's own handler when the program set one, else the password box.
bool AskPassword() {
    if (Session()->OnPassword) return Session()->GetPassword();
    QString password;
    // Cancelling the box or giving an empty password returns false, which makes CreateHandle
    // rethrow the engine's password error.
    if (!InputQuery(QStringLiteral("Password"), QStringLiteral("Enter the database password:"), password) ||
        password.isEmpty())
        return false;
    Session()->AddPassword(password);
    return true;
}

}  // namespace

TdaQBE::TdaQBE(TComponent* owner) : TdaEngineDataSet(owner), FQBE(std::make_unique<TStringList>()) {
    FMaskCheck = false;
}

void TdaQBE::SetQBE(const TStringList* lines) {
    if (lines) FQBE->Assign(lines);
    else FQBE->Clear();
    // A closed dataset only keeps the new lines; an open one is closed and reopened so the engine
    // runs them at once.
    if (!Active()) return;
    Close();
    Open();
}

std::unique_ptr<TEngCursor> TdaQBE::CreateHandle() {
    std::unique_ptr<TEngCursor> answer;
    for (;;) {
        try {
            // Each invalid-password error leads to another ExecuteQBE only after a password was
            // supplied; any other engine error leaves at once.
            answer = TDbEngine::Instance().ExecuteQBE(*DBHandle(), FQBE->Text(), FAuxiliaryTables, FBlankAsZero);
            break;
        } catch (const EDBEngineError& e) {
            // A cancelled password ends the retries with the engine's own error.
            if (e.ErrorCode() != engErrInvalidPassword || !AskPassword()) throw;
        }
    }
    // An empty name skips both the refresh and the copy into an answer table.
    if (!FAnswerTable.isEmpty()) {
        answer->Refresh();
        daCreateAnswerTable(FAnswerTable, *answer, DBHandle());
    }
    return answer;
}

void TdaQBE::FilterRefused() { daShowMessage(QString::fromLatin1(SdaQBEFilter), daMsgWarning); }

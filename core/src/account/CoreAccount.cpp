#include "account/CoreAccount.h"

#include "exec/Strand.h"

namespace tvmcore {

CoreAccount::CoreAccount(WorkerPool &pool)
    : HandleObject(HandleType::AccountUser), _strand(Strand::create(pool)) {}

} // namespace tvmcore

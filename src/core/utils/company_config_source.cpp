#include "core/utils/company_config_source.h"

namespace {
// Everything runs on the UI thread, so a plain pointer is enough.
const CompanyConfigSource *g_current = nullptr;
} // namespace

const CompanyConfigSource *CompanyConfigSource::current()
{
    return g_current;
}

void CompanyConfigSource::setCurrent(const CompanyConfigSource *source)
{
    g_current = source;
}

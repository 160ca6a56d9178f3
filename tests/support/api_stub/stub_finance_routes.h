#pragma once

class ApiStub;

/// The finance page's server behaviour beyond plain resources: the receipts search.
void installFinanceRoutes(ApiStub &stub);

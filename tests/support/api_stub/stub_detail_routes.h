#pragma once

class ApiStub;

/// Rental settlement on the stub: a posted payment or extension updates the rental's
/// "montantTotal", "avance" and "resteAPayer", and an extension moves its "dateFinPrevue".
void installDetailRoutes(ApiStub &stub);

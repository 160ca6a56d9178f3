#pragma once

class ApiStub;

/// The start page's figures and alerts, computed from the tenant's records.
void installDashboardRoutes(ApiStub &stub);

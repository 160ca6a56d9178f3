#pragma once

class ApiStub;

/// Adds the endpoints that are not plain resources: the admin-direct operations and the dashboard.
void installBusinessRoutes(ApiStub &stub);

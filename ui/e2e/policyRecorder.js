// Keeps every report of the page's content security policy in window.__policyViolations, from
// before the page's first script on: what was refused, by which directive, under which policy.
(() => {
  const seen = [];
  window.__policyViolations = seen;
  window.addEventListener(
    'securitypolicyviolation',
    (e) =>
      seen.push({
        directive: e.effectiveDirective,
        blocked: e.blockedURI,
        sample: e.sample,
        disposition: e.disposition,
        policy: e.originalPolicy,
      }),
    true,
  );
})();

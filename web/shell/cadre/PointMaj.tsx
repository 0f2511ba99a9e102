// The update-reminder dot beside the updates entries.
export function PointMaj({ visible }: { visible: boolean }) {
  if (!visible) return null;
  return <span className="talmor-maj-dot" title="Pensez à vérifier les mises à jour si vous le souhaitez" aria-hidden="true" />;
}

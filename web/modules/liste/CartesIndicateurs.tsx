// The module's indicator cards, computed over the visible list.
import type { IndicateurAffiche } from './indicateurs';

export function CartesIndicateurs({ indicateurs }: { indicateurs: readonly IndicateurAffiche[] }) {
  if (indicateurs.length === 0) return null;
  return (
    <div className="talmor-kpi-grid">
      {indicateurs.map((indicateur) => (
        <div className="talmor-card" key={indicateur.libelle}>
          <div className="talmor-kpi-label">{indicateur.libelle}</div>
          <div className="talmor-kpi-value">{indicateur.valeur}</div>
        </div>
      ))}
    </div>
  );
}
